// The quick order window against the real server: a pasted list with every kind of line, a workbook
// written by the program's own Excel export, a CSV of Turkish Excel, and a refused basket insertion
// that leaves the basket as it was.
#include "e2e_testing.h"

#include "basket/hizlisiparis.h"
#include "basket/sepetsekmesi.h"
#include "kit/data/excelexport.h"
#include "kit/data/grid.h"
#include "katalog_testing.h"
#include "store/store.h"

#include <QComboBox>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// A workstation of this file's own, bound to dealer 0 by baslat.
const QString kIstasyon = QStringLiteral("TEST-ISTASYON-HIZLI");

// Products of this test, beside the demo's: codes no demo product has; 90004 and 90005 share an OEM
// number. All have stock but 90002.
const std::vector<ktest::Product> kUrunler = {
    {90001, "QQA-HZ10001", "Hızlı Sipariş Test Parçası 1"},
    {90002, "QQB-HZ10002", "Hızlı Sipariş Test Parçası 2"},
    {90003, "QQC-HZ10003", "Hızlı Sipariş Test Parçası 3", "7700 111 922"},
    {90004, "QQD-HZ10004", "Hızlı Sipariş Test Parçası 4", "5500 333 444"},
    {90005, "QQE-HZ10005", "Hızlı Sipariş Test Parçası 5", "5500 333 444"},
};

class HizliSiparisTest : public ::testing::Test {
protected:
    // Sets Turkish as the default locale for every QLocale built afterwards; the tests' quantities
    // use decimal commas such as 1,5, as under this locale.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    // demoUrunleri adds that many demo products, none by default. Setting DURUM 0 on 90002 makes
    // it the product without stock. The sign-in runs under ASSERT_NO_FATAL_FAILURE, because a
    // failed ASSERT inside signIn only leaves signIn.
    void baslat(int demoUrunleri = 0)
    {
        srvtest::Options o;
        o.workstations = {{kIstasyon, 0}};
        o.demoProducts = demoUrunleri;
        server = std::make_unique<srvtest::TestServer>(o);
        ktest::addProducts(server->store(), kUrunler);
        srvtest::scalar(server->store(), QStringLiteral("UPDATE STOK SET DURUM = 0 WHERE STOK_STOKNO = 90002"));
        ASSERT_NO_FATAL_FAILURE(e2e::signIn(script, *server, kIstasyon, 3, form));
    }

    // The dealer's basket as the database holds it: product → quantity.
    std::map<int, double> sepet() const
    {
        // Quantities are summed per product, so two basket rows of 1 and 0.5 for one product read
        // as 1.5.
        std::map<int, double> m;
        QSqlDatabase db = server->store().db();
        QSqlQuery q = store::prepare(db, QStringLiteral("SELECT STOKNO, MIKTAR FROM SEPET WHERE CARINO = ?"));
        q.addBindValue(server->carinoOf(0));
        store::exec(q);
        while (q.next())
            m[q.value(0).toInt()] += q.value(1).toDouble();
        return m;
    }

    // Opens the window from the general menu and hands it to `adimlar`, which must close it.
    void pencere(const std::function<void(THizliSiparis&)>& adimlar, QAction* acan = nullptr)
    {
        // Handlers for the quick order window, the file dialog, message boxes and the candidate
        // chooser are registered before the action is triggered.
        bool acildi = false;
        script.on<THizliSiparis>([&](THizliSiparis& d) {
            acildi = true;
            adimlar(d);
            // The steps run while the window is open, and accept() then closes it.
            d.accept();
        });
        script.on<QFileDialog>([this](QFileDialog& f) {
            // The file dialog picks whatever dosya holds at the moment it opens.
            f.selectFile(dosya);
            static_cast<QDialog&>(f).accept();
        });
        // Every message box is answered with its first button.
        script.on<QMessageBox>([](QMessageBox& m) { m.buttons().first()->click(); });
        script.on<QDialog>([this](QDialog& d) {
            // Any other dialog shown here must be the candidate chooser.
            ASSERT_EQ(d.objectName(), u"hizliAdaySecim");
            kit::Grid* g = d.findChild<kit::Grid*>(QStringLiteral("adayIzgara"));
            // Focus stays on the row whose product number equals secilecek; with no match it ends
            // on the last row.
            for (int r = 0; r < g->rowCount(); ++r) {
                g->setFocusedRowIndex(r);
                if (g->focusedValue(QStringLiteral("STOK_STOKNO")).toInt() == secilecek)
                    break;
            }
            d.findChild<QPushButton*>(QStringLiteral("secDugmesi"))->click();
        });
        (acan ? acan : e2e::Ana(form).parca<QAction>("HizliSiparis"))->trigger();
        EXPECT_TRUE(acildi);
        // The handlers capture acildi and adimlar by reference, so they are dropped before pencere
        // returns.
        script.reset();
    }

    static void kontrolEt(THizliSiparis& d)
    {
        ASSERT_TRUE(d.kontrolButonu->isEnabled());
        d.kontrolButonu->click();
        // The check runs in the background; the helper returns only after kontrolSuruyor() turns
        // false.
        ASSERT_TRUE(e2e::waitUntil([&] { return !d.kontrolSuruyor(); }));
    }
    static QString hucre(const THizliSiparis& d, int row, const char* alan)
    {
        // Reads a cell of the result list by field name, as displayed.
        return d.liste.displayText(row, d.liste.fieldIndex(QString::fromLatin1(alan)));
    }
    static int satirOf(const THizliSiparis& d, const QString& kod)
    {
        for (int r = 0; r < d.liste.rowCount(); ++r)
            if (hucre(d, r, "KOD") == kod)
                return r;
        return -1;
    }

    e2e::Script script;
    std::unique_ptr<srvtest::TestServer> server;
    std::unique_ptr<TForm1> form;
    QString dosya;      // the file the file dialog chooses
    int secilecek = 0;  // the candidate the chooser picks
};

TEST_F(HizliSiparisTest, YapistirilanListeHerSatirTuruyleSepeteGirer)
{
    ASSERT_NO_FATAL_FAILURE(baslat());
    // The chooser will pick 90005 of the two products sharing an OEM number.
    secilecek = 90005;
    QStringList mesajlar;
    pencere([&](THizliSiparis& d) {
        d.metin->setPlainText(QStringLiteral("Stok Kodu\tMiktar\n"
                                             "QQA HZ 10001\t2\n"      // blanks for the hyphen
                                             "QQB-HZ10002;1,5\n"      // no stock
                                             "\n"
                                             "7700111922 4\n"         // an OEM number, written without blanks
                                             "5500-333-444,3\n"       // two products share it
                                             "YOK-KOD-999 1\n"        // unknown
                                             "QQC-HZ10003 0\n"        // zero
                                             "QQC-HZ10003;iki\n"));   // a word
        // Nothing can be added before a check has run.
        ASSERT_FALSE(d.ekleButonu->isEnabled());
        kontrolEt(d);
        ASSERT_EQ(d.liste.rowCount(), 7);
        struct Beklenen {
            const char* kod;
            const char* sonuc;
            const char* barkod;
        };
        const Beklenen beklenen[] = {
            {"QQA HZ 10001", "Bulundu", "QQA-HZ10001"},  {"QQB-HZ10002", "Stok yok", "QQB-HZ10002"},
            {"7700111922", "Bulundu", "QQC-HZ10003"},    {"5500-333-444", "Birden çok ürün — seçiniz", ""},
            {"YOK-KOD-999", "Bulunamadı", ""},            {"QQC-HZ10003", "Miktar geçersiz", ""},
        };
        // Only the first six rows are compared here; the seventh is checked on its own below.
        for (int r = 0; r < 6; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(hucre(d, r, "KOD"), QString::fromUtf8(beklenen[r].kod));
            EXPECT_EQ(hucre(d, r, "SONUCYAZI"), QString::fromUtf8(beklenen[r].sonuc));
            EXPECT_EQ(hucre(d, r, "BARKOD"), QString::fromUtf8(beklenen[r].barkod));
        }
        // Line numbers are the text's; the reasons are the user's to read.
        EXPECT_EQ(hucre(d, 2, "NO"), u"5");
        EXPECT_EQ(hucre(d, 5, "NOTU"), u"Miktar sıfır olamaz");
        EXPECT_EQ(hucre(d, 6, "SONUCYAZI"), u"Miktar geçersiz");
        EXPECT_EQ(hucre(d, 6, "NOTU"), u"Miktar sayı değil: iki");
        EXPECT_FALSE(hucre(d, 0, "NETFIYAT").isEmpty());
        // The no-stock line is still found, with DURUM 0, and goes into the basket.
        EXPECT_EQ(d.liste.integer(1, d.liste.fieldIndex(QStringLiteral("DURUM"))), 0);
        EXPECT_TRUE(d.ekleButonu->isEnabled());

        // The ambiguous line: its candidates, one picked.
        d.izgara->setFocusedRowIndex(3);
        ASSERT_TRUE(d.secButonu->isEnabled());
        d.secButonu->click();
        EXPECT_EQ(hucre(d, 3, "SONUCYAZI"), u"Bulundu");
        EXPECT_EQ(hucre(d, 3, "BARKOD"), u"QQE-HZ10005");

        d.ekleButonu->click();
        mesajlar = script.texts();
        // What did not go in stays for the user to put right.
        EXPECT_EQ(d.metin->toPlainText(), QStringLiteral("YOK-KOD-999 1\nQQC-HZ10003 0\nQQC-HZ10003;iki"));
        EXPECT_EQ(hucre(d, 0, "SONUCYAZI"), u"Sepete eklendi");
        EXPECT_FALSE(d.ekleButonu->isEnabled());
    });
    // 90002 goes in despite having no stock, 90003 through its OEM number, and 90005 through the
    // chooser.
    const std::map<int, double> beklenenSepet = {{90001, 2}, {90002, 1.5}, {90003, 4}, {90005, 3}};
    EXPECT_EQ(sepet(), beklenenSepet);
    ASSERT_FALSE(mesajlar.isEmpty());
    EXPECT_EQ(mesajlar.last(), QStringLiteral("4 satır sepete eklendi.\n\nEklenmeyen 3 satır:\n"
                                              "Satır 7 (YOK-KOD-999): Bulunamadı\n"
                                              "Satır 8 (QQC-HZ10003): Miktar sıfır olamaz\n"
                                              "Satır 9 (QQC-HZ10003): Miktar sayı değil: iki"));
    // The basket tab was reloaded through the basket's own load.
    EXPECT_EQ(e2e::Ana(form).sepetSekmesi()->sepet.rowCount(), 4);
}

TEST_F(HizliSiparisTest, PrograminExcelDosyasindan200SatirOkunurVeSepeteGirer)
{
    // Only products below 90000 whose barcode no other product shares are picked, so each code
    // resolves to exactly one product.
    ASSERT_NO_FATAL_FAILURE(baslat(400));
    // 200 demo products whose code is no other product's.
    std::vector<std::pair<int, QString>> urunler;
    {
        QSqlDatabase db = server->store().db();
        QSqlQuery q = store::prepare(db, QStringLiteral(
            "SELECT MIN(STOK_STOKNO), BARKOD FROM STOK WHERE AKTIF = 1 AND STOK_STOKNO < 90000 GROUP BY BARKOD "
            "HAVING COUNT(*) = 1 ORDER BY 1"));
        store::exec(q);
        while (q.next() && urunler.size() < 200)
            urunler.emplace_back(q.value(0).toInt(), q.value(1).toString());
    }
    ASSERT_EQ(urunler.size(), 200u);
    kit::Table t;
    t.create({{QStringLiteral("KOD"), kit::FieldType::Text},
              {QStringLiteral("ACIKLAMA"), kit::FieldType::Text},
              {QStringLiteral("MIKTAR"), kit::FieldType::Float}});
    std::map<int, double> beklenen;
    for (size_t i = 0; i < urunler.size(); ++i) {
        // Most quantities are 1 to 5 (i=4 gives 5), but every i with i % 7 == 3 gets 2.5: i=3 and
        // i=10 do.
        const double miktar = i % 7 == 3 ? 2.5 : double(i % 5 + 1);
        t.append();
        t.field(0).setValue(urunler[i].second);
        t.field(1).setValue(QStringLiteral("satır %1").arg(i));
        t.field(2).setValue(miktar);
        t.post();
        beklenen[urunler[i].first] = miktar;
    }
    kit::DataSource ds(&t);
    kit::Grid g;
    // The code column is not first, so the window must find it, and the quantity, by caption; the
    // test expects indexes 1 and 3.
    g.setColumns({{QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama")},
                  {QStringLiteral("KOD"), QStringLiteral("Ürün Kodu")},
                  {QStringLiteral("MIKTAR"), QStringLiteral("Adet")}});
    g.setDataSource(&ds);
    QTemporaryDir dir;
    dosya = dir.filePath(QStringLiteral("liste.xlsx"));
    QString hata;
    // The workbook is written by the program's own Excel export, with the grid's captions as its
    // header.
    ASSERT_TRUE(kit::writeExcel(g, dosya, &hata)) << hata.toStdString();

    pencere([&](THizliSiparis& d) {
        d.dosyaButonu->click();
        ASSERT_TRUE(e2e::waitUntil([&] { return !d.kontrolSuruyor() && d.liste.rowCount() > 0; }));
        EXPECT_TRUE(d.sutunPaneli->isVisible());
        EXPECT_EQ(d.kodSutunu->currentIndex(), 1);
        EXPECT_EQ(d.miktarSutunu->currentIndex(), 3);
        ASSERT_EQ(d.liste.rowCount(), 200);
        // Every line must resolve to one product; lacking stock is allowed.
        for (int r = 0; r < 200; ++r)
            ASSERT_TRUE(hucre(d, r, "SONUCYAZI") == u"Bulundu" || hucre(d, r, "SONUCYAZI") == u"Stok yok")
                << r << " " << hucre(d, r, "KOD").toStdString() << " " << hucre(d, r, "SONUCYAZI").toStdString();
        d.ekleButonu->click();
    });
    EXPECT_EQ(sepet(), beklenen);
}

TEST_F(HizliSiparisTest, TurkceExcelCsvSutunlariKullaniciSecer)
{
    ASSERT_NO_FATAL_FAILURE(baslat());
    QTemporaryDir dir;
    dosya = dir.filePath(QStringLiteral("liste.csv"));
    {
        // Windows-1254, as Turkish Excel saves "CSV": captions the window does not know.
        QFile f(dosya);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Semicolons separate the fields; one quoted field contains a semicolon, and the quantity
        // has a decimal comma.
        f.write("Par\xE7\x61;A\xE7\xFDklama;Say\xFD\r\n"
                "\"QQA HZ 10001\";\"Fren; \xF6n\";1,5\r\n"
                "QQC-HZ10003;x;7\r\n");
    }
    const QString bozuk = dir.filePath(QStringLiteral("bozuk.xlsx"));
    {
        QFile f(bozuk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Bytes that are not a workbook, under an xlsx name.
        f.write("PK\x03\x04 no workbook at all");
    }
    // From the basket tab's popup menu.
    pencere(
        [&](THizliSiparis& d) {
            // A damaged file is told and leaves the list as it was.
            d.metin->setPlainText(QStringLiteral("ELDE-1"));
            // The file dialog reads dosya when it opens, so the damaged file is swapped in for
            // this one click and then put back.
            const QString csv = dosya;
            dosya = bozuk;
            d.dosyaButonu->click();
            dosya = csv;
            ASSERT_FALSE(script.texts().isEmpty());
            EXPECT_TRUE(script.texts().last().startsWith(u"Dosya okunamadı:")) << script.texts().last().toStdString();
            EXPECT_TRUE(script.texts().last().endsWith(u"Dosya bozuk ya da bir Excel (xlsx) dosyası değil."));
            EXPECT_EQ(d.metin->toPlainText(), u"ELDE-1");

            d.dosyaButonu->click();
            // The CSV's captions match neither column, so no row appears until the user chooses.
            EXPECT_EQ(d.liste.rowCount(), 0);
            EXPECT_EQ(d.ozet->text(), u"Kod ve miktar sütunları başlıklarından bulunamadı; lütfen seçiniz.");
            // Columns are offered as the letter and the caption of each.
            EXPECT_EQ(d.kodSutunu->itemText(1), u"B — Açıklama");
            d.baslikSatiri->setChecked(true);
            d.kodSutunu->setCurrentIndex(0);
            d.miktarSutunu->setCurrentIndex(3);
            // setCurrentIndex does not emit activated, which Qt raises only for user choices, so
            // the signal is emitted by hand to start the check.
            emit d.miktarSutunu->activated(3);
            ASSERT_TRUE(e2e::waitUntil([&] { return !d.kontrolSuruyor() && d.liste.rowCount() > 0; }));
            ASSERT_EQ(d.liste.rowCount(), 2);
            EXPECT_EQ(hucre(d, 0, "SONUCYAZI"), u"Bulundu");
            EXPECT_EQ(hucre(d, 1, "SONUCYAZI"), u"Bulundu");
            d.ekleButonu->click();
        },
        e2e::Ana(form).sepetSekmesi()->HizliSiparis1);
    // 1,5 is read as 1.5, and the quoted semicolon did not split the first line.
    const std::map<int, double> beklenen = {{90001, 1.5}, {90003, 7}};
    EXPECT_EQ(sepet(), beklenen);
}

TEST_F(HizliSiparisTest, SunucuReddederseSepetDegismezSatirlarKalir)
{
    ASSERT_NO_FATAL_FAILURE(baslat());
    const QString liste = QStringLiteral("QQA-HZ10001\t2\nYOK-KOD 1\nQQC-HZ10003\t1");
    pencere([&](THizliSiparis& d) {
        // A list longer than one call may carry is refused before it is sent.
        QStringList uzun;
        // Runs from 0 through kSatirSiniri inclusive, one line over the limit: 2001 lines against
        // 2000.
        for (int i = 0; i <= hizli::kSatirSiniri; ++i)
            uzun << QStringLiteral("QQA-HZ10001\t1");
        d.metin->setPlainText(uzun.join(u'\n'));
        EXPECT_FALSE(d.KontrolEt());
        ASSERT_FALSE(script.texts().isEmpty());
        EXPECT_EQ(script.texts().last(), u"Listede 2001 satır var; bir listede en çok 2000 satır olabilir.");
        script.shown.clear();

        d.metin->setPlainText(liste);
        kontrolEt(d);
        ASSERT_EQ(hucre(d, 2, "SONUCYAZI"), u"Bulundu");
        // Between the check and the insertion the product leaves the catalogue.
        srvtest::scalar(server->store(), QStringLiteral("UPDATE STOK SET AKTIF = 0 WHERE STOK_STOKNO = 90003"));
        // The product was deactivated after the check, so the server refuses the whole insertion.
        d.ekleButonu->click();
        const QStringList mesajlar = script.texts();
        ASSERT_EQ(mesajlar.size(), 1);
        // The refused line is named by its place in the user's list (the third), not among those sent.
        EXPECT_TRUE(mesajlar[0].startsWith(u"Satırlar sepete eklenemedi; sepete hiçbir satır girmedi.\n\n"
                                           u"3. satır (QQC-HZ10003): ürün satışta değil."))
            << mesajlar[0].toStdString();
        EXPECT_EQ(d.metin->toPlainText(), liste);
        EXPECT_EQ(hucre(d, 0, "SONUCYAZI"), u"Bulundu");
        EXPECT_TRUE(d.ekleButonu->isEnabled());

        // A check that cannot reach the server says so, keeps the list and leaves no running note.
        server->stop();
        const e2e::KisaDenemeAraligi kisa;
        script.shown.clear();
        // The server is stopped, so this check cannot reach it.
        kontrolEt(d);
        ASSERT_FALSE(script.texts().isEmpty());
        EXPECT_EQ(script.texts().last(), u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");
        EXPECT_NE(d.ozet->text(), u"Kontrol ediliyor...");
        EXPECT_EQ(d.metin->toPlainText(), liste);
        // A failed check leaves nothing that can be added.
        EXPECT_FALSE(d.ekleButonu->isEnabled());
    });
    // Neither the refused insertion nor the failed check put anything in the basket.
    EXPECT_TRUE(sepet().empty());
}

} // namespace

// runQtTests runs the gtest cases.
int main(int argc, char** argv) { return runQtTests(argc, argv); }
