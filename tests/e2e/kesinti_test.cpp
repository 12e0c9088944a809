// A server that stops under a signed-in dealer: each action of the user, and each background run,
// tells it with one series of connection messages, and the exit can be reached right after.
#include "e2e_testing.h"

#include "app/sekmeyukle.h"
#include "app/unit1.h"
#include "basket/onaysip.h"
#include "basket/sepetsekmesi.h"
#include "catalogue/urunsekmesi.h"
#include "kit/data/grid.h"
#include "kit/ui/radiogroup.h"
#include "promotions/tanitim.h"
#include "remote/beklesinu.h"
#include "session/utils.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include "support/qt_main.h"

namespace {

const QString kIstasyon = QStringLiteral("TEST-ISTASYON-KESINTI");

// The connection messages among what a script saw.
struct Seri {
    int deneme = 0; // plain boxes, one per failed attempt
    int son = 0;    // "Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"
    bool operator==(const Seri&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Seri& s) { return o << s.deneme << " attempts, " << s.son << " final"; }

Seri seri(const e2e::Script& script)
{
    Seri s;
    for (const auto& d : script.shown) {
        if (d.text.contains(QStringLiteral(" sunucusuna bağlanılamadı: ")) && d.title == kit::applicationTitle())
            ++s.deneme;
        if (d.text == BaglantiKurulamiyor())
            ++s.son;
    }
    return s;
}

const Seri kBirSeri{11, 1};

class KesintiTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    QVariant db(const QString& sql, const QVariantList& values = {}) { return srvtest::scalar(server->store(), sql, values); }

    const e2e::KisaDenemeAraligi kisa;
    e2e::Script script;
    e2e::DataHome home;
    std::unique_ptr<srvtest::TestServer> server;
    std::unique_ptr<TForm1> form;
};

TEST_F(KesintiTest, EachActionAndEachBackgroundRunGivesOneSeriesAndTheExitStaysReachable)
{
    srvtest::Options o;
    o.workstations = {{kIstasyon, 0}};
    server = std::make_unique<srvtest::TestServer>(o);
    ASSERT_NO_FATAL_FAILURE(e2e::signIn(script, *server, kIstasyon, 3, form));
    // Ten basket lines, none selected, loaded with the basket tab (and its overdue warning, which
    // the demo gives this dealer) while the server still runs.
    const int carino = server->carinoOf(0);
    for (int i = 0; i < 10; ++i)
        db(QStringLiteral("INSERT INTO SEPET (CARINO, STOKNO, MIKTAR, BIRIMFIYAT, SEC, VERENIDNO, VERILISTARIHI) "
                          "VALUES (?, ?, 1, 10, 0, ?, ?)"),
           {carino, db(QStringLiteral("SELECT STOK_STOKNO FROM STOK WHERE AKTIF = 1 ORDER BY STOK_STOKNO LIMIT 1 OFFSET ?"), {i}),
            server->userOf(0), QDate::currentDate().toString(Qt::ISODate)});
    SepetSekmesi& sp = *e2e::Ana(form).sepetSekmesi();
    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).ssepet());
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(sp.cxGrid2) && !sp.lbluyarbakiye->text().isEmpty(); }));
    ASSERT_EQ(sp.sepet.rowCount(), 10);
    server->stop();

    // A search.
    script.reset();
    e2e::Ana(form).araedit()->setText(QStringLiteral("FREN BALATA"));
    e2e::Ana(form).SpeedButton2()->click();
    ASSERT_TRUE(e2e::waitUntil([&] { return e2e::Ana(form).araedit()->isEnabled(); }));
    EXPECT_EQ(seri(script), kBirSeri) << script.texts().join(u'|').toStdString();

    // "Hepsini Seç" over the ten lines, and a tab load started while its messages are up.
    script.reset();
    bool yuklemeBasladi = false;
    script.on<QMessageBox>([&](QMessageBox& m) {
        if (!yuklemeBasladi) {
            yuklemeBasladi = true;
            e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).syeniler());
        }
        m.buttons().first()->click();
    });
    sp.Button4->click();
    ASSERT_TRUE(yuklemeBasladi);
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(e2e::Ana(form).yenilerSekmesi()->grid); }));
    EXPECT_EQ(seri(script), kBirSeri) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(script.shown.size(), 12u) << script.texts().join(u'|').toStdString();
    // The walk stopped at the first line: the others keep the flag the server has for them.
    const int sec = sp.sepet.fieldIndex(QStringLiteral("SEC"));
    EXPECT_EQ(sp.sepet.integer(0, sec), 1);
    for (int r = 1; r < sp.sepet.rowCount(); ++r)
        EXPECT_EQ(sp.sepet.integer(r, sec), 0) << r;

    // Showing the basket tab: its reload and the overdue check run side by side.
    script.reset();
    e2e::Ana(form).sPageControl1()->setCurrentWidget(e2e::Ana(form).ssepet());
    ASSERT_TRUE(e2e::waitUntil([&] { return !SekmeYukleniyor(sp.cxGrid2) && seri(script) == kBirSeri; }));
    EXPECT_EQ(script.shown.size(), 12u) << script.texts().join(u'|').toStdString();
    EXPECT_EQ(sp.sepet.rowCount(), 10) << "a failed reload keeps the lines";

    // "Gönder": the basket cannot be read again, so no confirmation asks about figures the server
    // may no longer hold.
    script.reset();
    bool onayAcildi = false;
    script.on<TONAYSIP>([&](TONAYSIP& d) {
        onayAcildi = true;
        d.Button2->click();
    });
    sp.Button1->click();
    EXPECT_FALSE(onayAcildi);
    EXPECT_EQ(seri(script), kBirSeri) << script.texts().join(u'|').toStdString();

    // The start-up run's steps.
    script.reset();
    bool bitti = false;
    const BaslangicBaglami b = BaslangicBaglamiAl(form->oturum(), form->findChild<TanitimAlici*>(QStringLiteral("tanitimAlici")));
    Async([b] { TanitimIcerigiAl(b); }).Await([&] { bitti = true; });
    ASSERT_TRUE(e2e::waitUntil([&] { return bitti; }));
    EXPECT_EQ(seri(script), kBirSeri) << script.texts().join(u'|').toStdString();

    // The exit question is the next thing the user meets.
    script.reset();
    script.answer = QStringLiteral("Evet");
    e2e::Ana(form).G1()->trigger();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("Programdan Çıkmak İstiyor musunuz ?")});
    EXPECT_EQ(script.ends, 1);
}

} // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
