// Takes screenshots of the client's windows against a running server: signs in with the given
// credentials, then saves a PNG of the sign-in dialog, each tab and each dialog it meets.
// With --siparis it instead searches, puts a line into the basket and sends it as an order; with
// --guncelleme it lets a program update run as a dealer meets it (download, check, start, end). Both
// print what they met, for the Windows build's tests.
#include "account/ekstresekmesi.h"
#include "account/raporform.h"
#include "account/seccari.h"
#include "account/tarihsec.h"
#include "app/tabpainter.h"
#include "app/unit1.h"
#include "basket/hizlisiparis.h"
#include "basket/onaysip.h"
#include "basket/sepetsekmesi.h"
#include "core/ekstre.h"
#include "kit/ui/radiogroup.h"
#include "catalogue/muadiller.h"
#include "catalogue/stokayarinti.h"
#include "catalogue/stoksekmesi.h"
#include "orders/bakiyesiparisler.h"
#include "orders/oncekisekmesi.h"
#include "promotions/acilisreklam.h"
#include "kit/data/grid.h"
#include "kit/net/connection.h"
#include "session/cagri.h"
#include "kit/ui/modal.h"
#include "kit/ui/shell.h"
#include "kit/ui/style.h"
#include "requests/dosyaindiru.h"
#include "app/girisformu.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QString outDir;
int shotNo = 0;

void save(QWidget* w, const QString& name)
{
    if (outDir.isEmpty())
        return;
    const QString file = QDir(outDir).filePath(QStringLiteral("%1-%2.png").arg(++shotNo, 2, 10, QLatin1Char('0')).arg(name));
    w->grab().save(file);
    QTextStream(stdout) << file << Qt::endl;
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A part of the main window by its object name; the tool cannot go on without it.
template <class T>
T* parca(const QObject& pencere, const char* ad)
{
    T* p = pencere.findChild<T*>(QString::fromLatin1(ad));
    if (!p) {
        QTextStream(stderr) << "no part named " << ad << Qt::endl;
        std::exit(3);
    }
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("sunucu"), QStringLiteral("server host:port"), QStringLiteral("adres"), QStringLiteral("127.0.0.1:9090")});
    p.addOption({QStringLiteral("web"), QStringLiteral("web host root"), QStringLiteral("adres"), QStringLiteral("http://127.0.0.1:9091/")});
    p.addOption({QStringLiteral("kullanici"), QStringLiteral("user name"), QStringLiteral("ad")});
    p.addOption({QStringLiteral("sifre"), QStringLiteral("password"), QStringLiteral("sifre")});
    p.addOption({QStringLiteral("cikti"), QStringLiteral("output folder"), QStringLiteral("klasor"), QStringLiteral(".")});
    p.addOption({QStringLiteral("boyut"), QStringLiteral("window size WxH"), QStringLiteral("boyut"), QStringLiteral("1366x768")});
    p.addOption({QStringLiteral("kimlik"), QStringLiteral("workstation identity instead of this machine's"), QStringLiteral("kimlik")});
    p.addOption({QStringLiteral("temsilci"), QStringLiteral("the user is a representative: only the customer selection, "
                                                            "the date dialog and the reports window")});
    p.addOption({QStringLiteral("siparis"), QStringLiteral("search, fill the basket and send an order; no screenshots")});
    p.addOption({QStringLiteral("guncelleme"), QStringLiteral("let the program update run; no screenshots")});
    p.addOption({QStringLiteral("baslangic"), QStringLiteral("end as soon as the sign-in dialog is up (start-up timing)")});
    p.process(app);
    const bool siparis = p.isSet(QStringLiteral("siparis"));
    const bool guncelleme = p.isSet(QStringLiteral("guncelleme"));
    const bool baslangic = p.isSet(QStringLiteral("baslangic"));
    // The order and start-up runs take no pictures; the update run only when given a folder.
    if ((!siparis && !guncelleme && !baslangic) || (guncelleme && p.isSet(QStringLiteral("cikti")))) {
        outDir = p.value(QStringLiteral("cikti"));
        QDir().mkpath(outDir);
    }
    const QStringList size = p.value(QStringLiteral("boyut")).split(QLatin1Char('x'));
    const QStringList server = p.value(QStringLiteral("sunucu")).split(QLatin1Char(':'));

    kit::applyStyle(app, new TTabColorControlStyleHook(kit::baseStyle()));
    ProgramAyari ayar = ProgramAyari::varsayilan();
    ayar.sunucuHost = server.value(0);
    ayar.sunucuPort = server.value(1).toInt();
    ayar.webAdresi = p.value(QStringLiteral("web"));
    ayar.odemeAdresi = ayar.webAdresi; // the demo host serves the payment page too and the setup program
    ayar.indirmeAdresi = ayar.webAdresi;
    if (p.isSet(QStringLiteral("kimlik"))) {
        const QString kimlik = p.value(QStringLiteral("kimlik"));
        ayar.kimlikKaynagi = KimlikKaynaklari{[kimlik] { return kimlik; }, [] { return QString(); }};
    }

    const QString user = p.value(QStringLiteral("kullanici"));
    const QString pass = p.value(QStringLiteral("sifre"));
    bool signInShown = false;
    // A message the order and update runs meet: printed on one line; a refused sign-in ends the run.
    const auto tellMessage = [](const QMessageBox& box) {
        QTextStream(stdout) << "mesaj: " << QString(box.text()).replace(QLatin1String("\r\n"), QLatin1String(" | ")) << Qt::endl;
        if (box.text().startsWith(QStringLiteral("Kullanıcı Adı ve Şifre Hatalı")))
            std::_Exit(3);
    };
    if (guncelleme) {
        // The update ends the program itself, after starting the setup or after its error message.
        kit::setModalHook([user, pass, tellMessage](QDialog& d) {
            if (auto* g = qobject_cast<Tgirisform*>(&d)) {
                g->adi->setText(user);
                g->sifre->setText(pass);
                g->Button1->click();
                return;
            }
            if (qobject_cast<Tdosyaindir*>(&d)) {
                QTextStream(stdout) << "güncelleme penceresi" << Qt::endl;
                save(&d, d.objectName());
                return;
            }
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                save(box, QStringLiteral("guncelleme-mesaji"));
                tellMessage(*box);
                box->accept();
                return;
            }
            d.reject();
        });
    }
    kit::setEndHook([guncelleme] {
        if (guncelleme) {
            std::fprintf(stdout, "program bitti\n");
            std::fflush(stdout);
            kit::setEndHook({});
            kit::endProcess();
        }
        std::fprintf(stderr, "tezval-ekran: the program would have ended here (sign-in did not succeed)\n");
        std::_Exit(3);
    });
    bool gonderildi = false;
    QString hizliListe; // the quick order's list, made from the stock list's products
    bool sonGonderim = false; // the last step sends the basket, to show the previous orders opened on it
    if (!guncelleme) kit::setModalHook([&](QDialog& d) {
        if (auto* h = qobject_cast<THizliSiparis*>(&d)) {
            // The list checked, then the first line with candidates given its product through the
            // chooser, then the window closed without adding.
            h->metin->setPlainText(hizliListe);
            h->KontrolEt();
            for (int i = 0; i < 100 && h->kontrolSuruyor(); ++i)
                wait(100);
            wait(300);
            save(&d, QStringLiteral("hizli-siparis"));
            const int c = h->liste.fieldIndex(QStringLiteral("DURUMU"));
            for (int r = 0; r < h->liste.rowCount(); ++r)
                if (h->liste.integer(r, c) == THizliSiparis::SecimBekliyor) {
                    h->izgara->setFocusedRowIndex(r);
                    h->UrunSecClick();
                    wait(200);
                    save(&d, QStringLiteral("hizli-siparis-secildi"));
                    break;
                }
            d.reject();
            return;
        }
        if (d.objectName() == QLatin1String("hizliAdaySecim")) {
            // The quick order's candidates, the second one chosen.
            wait(200);
            save(&d, d.objectName());
            if (auto* g = d.findChild<kit::Grid*>(QStringLiteral("adayIzgara")); g && g->rowCount() > 1)
                g->setFocusedRowIndex(1);
            d.accept();
            return;
        }
        if (auto* g = qobject_cast<Tgirisform*>(&d)) {
            if (baslangic) {
                std::fprintf(stdout, "giriş penceresi\n");
                std::fflush(stdout);
                std::_Exit(0);
            }
            if (signInShown)
                return;
            signInShown = true;
            g->adi->setText(user);
            g->sifre->setText(pass);
            save(g, QStringLiteral("giris"));
            g->Button1->click();
            return;
        }
        if (auto* s = qobject_cast<Tseccari*>(&d)) {
            // All dealers, the second one focused; the date dialog of a two-date report; then "Seç".
            s->sBitBtn2->click();
            if (s->cxGrid1->rowCount() > 1)
                s->cxGrid1->setFocusedRowIndex(1);
            wait(500);
            save(s, QStringLiteral("seccari"));
            Ttarihsec::Sec(s, true);
            s->Button1->click();
            return;
        }
        if (auto* r = qobject_cast<Traporform*>(&d)) {
            r->tarih1->setDate(QDate::currentDate().addDays(-90));
            r->Button1->click();
            wait(500);
            save(r, QStringLiteral("raporform"));
            r->cxGrid1->expandAll();
            wait(300);
            save(r, QStringLiteral("raporform-acik"));
            r->PageControl1->setCurrentWidget(r->tabstok);
            r->Button1->click();
            wait(500);
            save(r, QStringLiteral("raporform-stok"));
            d.reject();
            return;
        }
        if (auto* o = qobject_cast<TONAYSIP*>(&d); o && (siparis || sonGonderim)) {
            if (o->teslimbox->count() > 0)
                o->teslimbox->button(0)->click();
            if (o->boxkargo->count() > 0)
                o->boxkargo->button(0)->click();
            if (o->kargocombo->count() > 1)
                o->kargocombo->setCurrentIndex(1);
            o->Button1->click();
            if (o->isVisible()) // refused: said so in a message; the order is not sent
                d.reject();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(&d); box && sonGonderim && box->text() == QStringLiteral("Siparişiniz Gönderildi !")) {
            gonderildi = true;
            save(box, QStringLiteral("siparis-gonderildi"));
            box->accept();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(&d); box && siparis) {
            tellMessage(*box);
            gonderildi = gonderildi || box->text() == QStringLiteral("Siparişiniz Gönderildi !");
            box->accept();
            return;
        }
        if (auto* s = qobject_cast<Tstokayarinti*>(&d); s && siparis) {
            s->adet->setValue(2);
            s->ParcaliTus1->click();
            return;
        }
        if (auto* o = qobject_cast<TONAYSIP*>(&d)) {
            // The confirmation with a cargo type chosen, then not sent.
            if (o->boxkargo->count() > 0)
                o->boxkargo->button(0)->click();
            o->aciklamagir->setPlainText(QStringLiteral("Öğleden önce teslim edilirse seviniriz."));
            wait(300);
            save(&d, d.objectName());
            d.reject();
            return;
        }
        if (auto* s = qobject_cast<Tstokayarinti*>(&d)) {
            // The line entry dialog once its web picture and its equivalents have come, then the line
            // goes into the basket; a basket line opened for change (no stock number) gets another
            // quantity.
            s->adet->setValue(s->stokno == 0 ? 7 : 3);
            wait(1200);
            save(&d, d.objectName() + (s->stokyok->isVisible() ? QStringLiteral("-stokyok") : QString()));
            s->ParcaliTus1->click();
            return;
        }
        if (auto* m = qobject_cast<TMuadiller*>(&d)) {
            // The equivalents, then the first one's line entry from the window.
            wait(300);
            save(&d, d.objectName());
            if (m->cxGrid1->rowCount() > 0) {
                m->cxGrid1->setFocusedRowIndex(0);
                m->S2->trigger();
            }
            d.reject();
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(&d); box && box->text().contains(QStringLiteral("numaralı siparişin satırları"))) {
            save(box, QStringLiteral("tekrar-siparis-soru"));
            for (auto* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::YesRole) {
                    b->click();
                    return;
                }
        }
        if (auto* box = qobject_cast<QMessageBox*>(&d); box && box->text().startsWith(QStringLiteral("Sipariş Bakiyesini"))) {
            // The balance questions are answered Yes, so that the change dialogs come up.
            for (auto* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::YesRole) {
                    b->click();
                    return;
                }
        }
        if (d.objectName().startsWith(QLatin1String("ayrinti_")))
            wait(400); // the detail windows place and size themselves when they come up
        if (auto* r = qobject_cast<Tacilisreklam*>(&d)) {
            // The first opening advertisement once its picture has come, and the next one.
            for (int i = 0; i < 50 && r->Yukleniyor(); ++i)
                wait(100);
            save(&d, d.objectName());
            r->Button2->click();
            for (int i = 0; i < 50 && r->Yukleniyor(); ++i)
                wait(100);
            save(&d, d.objectName() + QStringLiteral("-2"));
            d.reject();
            return;
        }
        save(&d, d.objectName().isEmpty() ? QStringLiteral("dialog") : d.objectName());
        d.reject();
    });
    // Nothing is started from here (but the update's setup program); the payment page's address is kept
    // for a browser's screenshot.
    if (!guncelleme) kit::setShellHook([](const QString& target, const QStringList& params) {
        if (!params.isEmpty() && params.first().contains(QLatin1String("pelvano.html"))) {
            QFile f(QDir(outDir).filePath(QStringLiteral("odeme-adresi.txt")));
            if (f.open(QIODevice::WriteOnly))
                f.write(params.first().toUtf8() + '\n');
        }
        QTextStream(stdout) << "not started: " << target << Qt::endl;
        return true;
    });

    TForm1 form(ayar);
    form.FormCreate();
    form.resize(size.value(0).toInt(), size.value(1).toInt());
    form.show();
    wait(1500);
    // The main window with the news line, the top strip and the bottom banner under way.
    for (int i = 0; i < 100 && !form.baslangicBitti; ++i)
        wait(100);
    wait(2500);
    if (guncelleme) {
        QTextStream(stdout) << "güncelleme istenmedi" << Qt::endl;
        return 6;
    }
    if (siparis) {
        // As a dealer: a search, the first product into the basket, the basket sent as an order.
        parca<QLineEdit>(form, "araedit")->setText(QStringLiteral("FREN BALATA"));
        parca<QToolButton>(form, "SpeedButton2")->click();
        kit::Grid* grid = form.findChild<StokSekmesi*>()->cxGrid1;
        for (int i = 0; i < 300 && grid->rowCount() == 0; ++i)
            wait(100);
        QTextStream(stdout) << "arama: " << grid->rowCount() << " satır" << Qt::endl;
        if (grid->rowCount() == 0)
            return 4;
        grid->setFocusedRowIndex(0);
        form.findChild<StokSekmesi*>()->cxGrid1DBTableView1DblClick();
        parca<QTabWidget>(form, "sPageControl1")->setCurrentWidget(parca<QWidget>(form, "ssepet"));
        kit::Grid* sepet = form.findChild<SepetSekmesi*>()->cxGrid2;
        for (int i = 0; i < 300 && sepet->rowCount() == 0; ++i)
            wait(100);
        QTextStream(stdout) << "sepet: " << sepet->rowCount() << " satır" << Qt::endl;
        form.findChild<SepetSekmesi*>()->Button1->click();
        for (int i = 0; i < 300 && !gonderildi; ++i)
            wait(100);
        QTextStream(stdout) << (gonderildi ? "sipariş gönderildi" : "sipariş gönderilemedi") << Qt::endl;
        // Ends here: the run is about the order; once under Wine the ordinary exit did not return for
        // minutes, which this run is not the place to wait for.
        std::fflush(stdout);
        std::_Exit(gonderildi ? 0 : 5);
    }
    save(&form, QStringLiteral("ana-pencere"));
    if (p.isSet(QStringLiteral("temsilci"))) {
        // The header names the chosen dealer; then the reports from the general menu.
        save(&form, QStringLiteral("temsilci-ana"));
        parca<QAction>(form, "R1")->trigger();
        return 0;
    }

    // A search that finds nothing, then one as a dealer types it, in the window's size and in a
    // narrower one.
    parca<QLineEdit>(form, "araedit")->setText(QStringLiteral("QXZQXZ"));
    parca<QToolButton>(form, "SpeedButton2")->click();
    wait(1200);
    save(&form, QStringLiteral("stok-listesi-sonucyok"));
    parca<QLineEdit>(form, "araedit")->setText(QStringLiteral("FREN BALATA"));
    parca<QToolButton>(form, "SpeedButton2")->click();
    wait(1500);
    save(&form, QStringLiteral("stok-listesi"));
    const QSize full = form.size();
    form.resize(1100, full.height());
    wait(600);
    save(&form, QStringLiteral("stok-listesi-dar"));
    form.resize(full);
    wait(600);
    kit::Grid* grid = form.findChild<StokSekmesi*>()->cxGrid1;
    if (grid->rowCount() > 0) {
        // Focuses the first product for which the server answers rows to the call (the stock
        // number given); the last one when none has any.
        const auto ilkiOdakla = [&](const std::function<int(TServerMethods1Client&, int)>& satirlar) {
            try {
                for (int r = 0; r < grid->rowCount(); ++r) {
                    grid->setFocusedRowIndex(r);
                    auto kopya = form.oturum().bagc->clone();
                    Cagri cagri(*kopya, Acilis::TekDeneme);
                    if (satirlar(cagri.proxy(), grid->focusedValue(QStringLiteral("STOK_STOKNO")).toInt()) > 0)
                        return;
                }
            } catch (const std::exception& e) {
                QTextStream(stderr) << e.what() << Qt::endl;
            }
        };
        const int carino = form.oturum().sbilgi.FCARINO;
        // The movements of the first product that has any, and the equivalents of the first that has any.
        ilkiOdakla([carino](TServerMethods1Client& p, int stokno) { return p.StokHareketVer(carino, stokno).rowCount(); });
        form.findChild<StokSekmesi*>()->StokHareketleri1->trigger();
        ilkiOdakla([carino](TServerMethods1Client& p, int stokno) { return p.MuadillerVer(carino, stokno).rowCount(); });
        form.findChild<StokSekmesi*>()->Muadiller1->trigger();
        // A product out of stock, with its note.
        const kit::Table& stok = form.findChild<StokSekmesi*>()->stok;
        for (int r = 0; r < stok.rowCount(); ++r)
            if (stok.integer(r, stok.fieldIndex(QStringLiteral("DURUM"))) == 0) {
                grid->setFocusedRecord(r);
                form.findChild<StokSekmesi*>()->cxGrid1DBTableView1DblClick();
                break;
            }
        grid->setFocusedRowIndex(1);
        form.findChild<StokSekmesi*>()->cxGrid1DBTableView1DblClick();
        grid->setFocusedRowIndex(2);
        form.findChild<StokSekmesi*>()->cxGrid1DBTableView1DblClick();
    }

    QTabWidget* tabs = parca<QTabWidget>(form, "sPageControl1");
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i))
            continue;
        tabs->setCurrentIndex(i);
        wait(800);
        save(&form, QStringLiteral("sekme-") + tabs->widget(i)->objectName());
    }
    // An order's details and all ordered lines, from the previous orders.
    tabs->setCurrentWidget(parca<QWidget>(form, "sonceki"));
    wait(800);
    {
        // A shipped order when there is one: its details show the cargo company and tracking number.
        OncekiSekmesi& o = *form.findChild<OncekiSekmesi*>();
        o.cxGrid3->setFocusedRowIndex(0);
        for (int r = 0; r < o.cxGrid3->viewRowCount(); ++r)
            if (!o.cxGrid3->cellText(r, QStringLiteral("KARGOTAKIPNO")).isEmpty()) {
                o.cxGrid3->setFocusedRowIndex(r);
                break;
            }
        o.S1->trigger();
        o.KargoTakip1->trigger();
        o.TekrarSiparis1->trigger();
        o.cxGrid3->setFocusedRowIndex(0);
    }
    form.findChild<OncekiSekmesi*>()->T1->trigger();

    // The balances as a dialog, and the two change dialogs of a balance line, from the balances tab.
    form.findChild<OncekiSekmesi*>()->SipariBakiyeleriniz1->trigger();
    tabs->setCurrentWidget(parca<QWidget>(form, "sTabbakiyeler"));
    wait(800);
    if (Tbakiyesiparisler* b = form.findChild<Tbakiyesiparisler*>(QStringLiteral("benimbakiyesiparisler")); b && b->cxGrid2->rowCount() > 0) {
        b->cxGrid2->setFocusedRowIndex(0);
        b->B2->trigger();
        b->F1Click(); // shown whatever the account type; the hook cancels it
    }

    // A basket line changed (the totals and the count follow it), then the order confirmation.
    tabs->setCurrentWidget(parca<QWidget>(form, "ssepet"));
    wait(800);
    if (kit::Grid* g = form.findChild<SepetSekmesi*>()->cxGrid2; g->rowCount() > 0) {
        g->view()->setCurrentIndex(g->model()->index(0, g->columnIndex(QStringLiteral("BARKOD"))));
        form.findChild<SepetSekmesi*>()->Deitir1Click();
        wait(500);
        save(&form, QStringLiteral("sepet-degisti"));
    }
    form.findChild<SepetSekmesi*>()->Button1->click();

    // From the statement, an invoice and a card payment (else any payment) in their windows.
    tabs->setCurrentWidget(parca<QWidget>(form, "sccariekstre"));
    wait(1200);
    {
        EkstreSekmesi& e = *form.findChild<EkstreSekmesi*>();
        const kit::Table& t = e.EKSTRE;
        const int tur = t.fieldIndex(QStringLiteral("TURADI")), aciklama = t.fieldIndex(QStringLiteral("ACIKLAMA"));
        int fatura = -1, odeme = -1;
        for (int r = t.rowCount() - 1; r >= 0 && tur >= 0; --r) {
            const int k = HareketTuru(t.text(r, tur));
            if (k == 2 && fatura < 0)
                fatura = r;
            if (k == 1 && (odeme < 0 || t.text(r, aciklama).contains(QLatin1String("Sanal pos"))) &&
                !(odeme >= 0 && t.text(odeme, aciklama).contains(QLatin1String("Sanal pos"))))
                odeme = r;
        }
        for (int r : {fatura, odeme})
            if (r >= 0) {
                e.cxGrid5->setFocusedRecord(r);
                e.H1->trigger();
            }
    }
    // The payment tab through the general menu: its address is noted, no browser starts.
    if (parca<QAction>(form, "OnlineOdeme")->isVisible()) {
        parca<QAction>(form, "OnlineOdeme")->trigger();
        wait(300);
        save(&form, QStringLiteral("sekme-ss"));
    }
    tabs->setCurrentWidget(parca<QWidget>(form, "sstoklistesi"));

    // The quick order from the general menu, with a list made of the products the search found: codes
    // as printed, with blanks for the hyphen, an OEM number, an unknown code, a zero and a word.
    {
        const kit::Table& t = form.findChild<StokSekmesi*>()->stok;
        const int b = t.fieldIndex(QStringLiteral("BARKOD")), o = t.fieldIndex(QStringLiteral("OEM1"));
        QStringList satirlar = {QStringLiteral("Ürün Kodu\tMiktar")};
        for (int r = 0; r < std::min(t.rowCount(), 12) && b >= 0 && o >= 0; ++r) {
            const QString barkod = t.text(r, b);
            switch (r % 4) {
            case 0: satirlar << barkod + QStringLiteral("\t2"); break;
            case 1: satirlar << QString(barkod).replace(u'-', u' ') + QStringLiteral(" 1,5"); break;
            case 2: satirlar << t.text(r, o) + QStringLiteral(";4"); break;
            default: satirlar << QString(barkod).remove(u'-') + QStringLiteral(",3"); break;
            }
        }
        satirlar << QStringLiteral("ABC-OLMAYAN-123\t1") << QStringLiteral("FRE SS 0 0")
                 << QStringLiteral("BALATA;iki");
        hizliListe = satirlar.join(u'\n');
        parca<QAction>(form, "HizliSiparis")->trigger();
    }

    // The basket sent: the previous orders come up on the new order.
    sonGonderim = true;
    tabs->setCurrentWidget(parca<QWidget>(form, "ssepet"));
    wait(800);
    form.findChild<SepetSekmesi*>()->Button4->click();
    form.findChild<SepetSekmesi*>()->Button1->click();
    wait(1200);
    if (gonderildi)
        save(&form, QStringLiteral("sekme-sonceki-yeni-siparis"));
    sonGonderim = false;
    tabs->setCurrentWidget(parca<QWidget>(form, "sstoklistesi"));

    // The general menu's two forms, met as a user opens them.
    parca<QAction>(form, "M1")->trigger();
    parca<QAction>(form, "N4")->trigger();
    QTimer::singleShot(0, &form, [&form] { form.close(); }); // the exit question, answered No by the hook
    wait(500);
    return 0;
}
