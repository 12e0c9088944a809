// End-to-end test helpers: the client's windows against the real server, dialogs answered by script.
#pragma once

#include "account/seccari.h"
#include "app/ayar.h"
#include "app/unit1.h"
#include "demo/demo.h"
#include "kit/ui/modal.h"
#include "app/girisformu.h"
#include "session/cagri.h"
#include "session/utils.h"
#include "support/anapencere.h"
#include "support/qt_main.h"
#include "support/test_server.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace e2e {

// What a message dialog showed.
struct Shown {
    QString kind; // class name of the dialog
    QString title;
    QString text;
};

// Installs the modal and end hooks for its lifetime. Each dialog that comes up is recorded, then
// handed to the first handler whose type matches; message boxes without a handler get their first
// button (OK / Yes) unless `answer` names another label.
class Script {
public:
    Script()
    {
        kit::setModalHook([this](QDialog& d) { onDialog(d); });
        kit::setEndHook([this] { ++ends; });
    }
    ~Script()
    {
        kit::setModalHook({});
        kit::setEndHook({});
    }
    // The hooks point at this object: a copy would leave them dangling or removed.
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // Forgets the handlers, what was shown and the answer, keeping the hooks.
    void reset()
    {
        handlers_.clear();
        shown.clear();
        answer.clear();
    }

    template <class D> void on(std::function<void(D&)> handler)
    {
        handlers_.push_back([handler](QDialog& d) {
            if (auto* typed = qobject_cast<D*>(&d)) {
                handler(*typed);
                return true;
            }
            return false;
        });
    }
    // The label to press in message boxes (empty: the first button).
    QString answer;

    std::vector<Shown> shown;
    int ends = 0; // how often the program asked to end the process

    QStringList texts() const
    {
        QStringList t;
        for (const auto& s : shown)
            if (!s.text.isEmpty())
                t << s.text;
        return t;
    }

private:
    void onDialog(QDialog& d)
    {
        auto* box = qobject_cast<QMessageBox*>(&d);
        shown.push_back({QString::fromLatin1(d.metaObject()->className()), d.windowTitle(), box ? box->text() : QString()});
        for (const auto& h : handlers_)
            if (h(d))
                return;
        if (box) {
            for (auto* b : box->buttons())
                if (answer.isEmpty() || b->text().remove(QLatin1Char('&')) == answer) {
                    b->click();
                    return;
                }
        }
        d.reject();
    }

    std::vector<std::function<bool(QDialog&)>> handlers_;
};

using ::waitUntil;

// The program's settings pointed at a test server, with a fixed workstation identity.
inline ProgramAyari ayarFor(unsigned short port, unsigned short webPort, const QString& identity)
{
    ProgramAyari a = ProgramAyari::varsayilan();
    a.sunucuHost = QStringLiteral("127.0.0.1");
    a.sunucuPort = port;
    const QString web = QStringLiteral("http://127.0.0.1:%1/").arg(webPort);
    a.webAdresi = web;
    a.odemeAdresi = web;
    a.indirmeAdresi = web;
    a.kimlikKaynagi = KimlikKaynaklari{[identity] { return identity; }, [] { return QString(); }};
    return a;
}

// Signs a new main window in on workstation `identity`, shown at 1366 x 768, and waits for its
// start-up content (and the opening advertisements). The script answers the sign-in with the
// workstation's credentials; the other dialogs on the way are the caller's to script first.
inline void openSignedIn(Script& script, srvtest::TestServer& server, const QString& identity,
                         std::unique_ptr<TForm1>& form)
{
    const demo::Credentials c = demo::credentialsFor(server.store(), identity);
    script.on<Tgirisform>([c](Tgirisform& g) {
        g.adi->setText(c.user);
        g.sifre->setText(c.password);
        g.Button1->click();
    });
    form.reset();
    form = std::make_unique<TForm1>(ayarFor(server.port(), server.webPort(), identity));
    form->FormCreate();
    ASSERT_EQ(script.ends, 0) << script.texts().join(u'|').toStdString();
    form->resize(1366, 768);
    form->show();
    ASSERT_TRUE(waitUntil([&] { return form->baslangicBitti; }));
}

// Gives the user of the server's workstation `w` (bound to `identity`) account type `tip`, empties
// the dealer's basket and signs a new main window in there (openSignedIn). What the script recorded
// until then is forgotten.
inline void signIn(Script& script, srvtest::TestServer& server, const QString& identity, int tip,
                   std::unique_ptr<TForm1>& form, int w = 0)
{
    srvtest::scalar(server.store(), QStringLiteral("UPDATE KULLANICI SET MUSTERITIPI = ? WHERE SIRANO = ?"),
                    {tip, server.userOf(w)});
    srvtest::scalar(server.store(), QStringLiteral("DELETE FROM SEPET WHERE CARINO = ?"), {server.carinoOf(w)});
    // A representative (types 1 and 2) chooses the dealer to work for: here the account itself.
    script.on<Tseccari>([](Tseccari& s) {
        s.sBitBtn2->click();
        s.Button1->click();
    });
    ASSERT_NO_FATAL_FAILURE(openSignedIn(script, server, identity, form));
    script.shown.clear();
}

// Short pauses between connection attempts for its lifetime, so that a server out of reach does not
// cost a test 11 x 500 ms; the number of attempts and their messages stay the program's.
class KisaDenemeAraligi {
public:
    KisaDenemeAraligi() { Cagri::DenemeAraligiDegistir(std::chrono::milliseconds(5)); }
    ~KisaDenemeAraligi() { Cagri::DenemeAraligiDegistir(kDenemeAraligi); }
    KisaDenemeAraligi(const KisaDenemeAraligi&) = delete;
    KisaDenemeAraligi& operator=(const KisaDenemeAraligi&) = delete;
};

// Points the per-user data folder at a temporary directory for one test.
class DataHome {
public:
    DataHome() { qputenv("XDG_DATA_HOME", dir_.path().toLocal8Bit()); }
    ~DataHome() { qunsetenv("XDG_DATA_HOME"); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

} // namespace e2e
