// What the benchmarks that drive the client's main window share: waiting on the event loop, and the
// main window signed in to the in-process server through its own sign-in dialog.
#pragma once

#include "app/unit1.h"
#include "demo/demo.h"
#include "kit/ui/modal.h"
#include "app/girisformu.h"
#include "store/store.h"
#include "support/anapencere.h"
#include "support/test_server.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace bench {

// Runs the event loop until done() holds.
inline void bekle(const std::function<bool()>& done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The main window of workstation `identity` (bound by the server's options), 1366×768, shown and
// signed in: the sign-in dialog gets the workstation's credentials, any other dialog is rejected and
// a failed sign-in ends the program. The dialog hooks stay set while it lives.
class AnaForm {
public:
    AnaForm(srvtest::TestServer& server, const QString& identity) : form(ayarOf(server, identity))
    {
        const demo::Credentials c = demo::credentialsFor(server.store(), identity);
        kit::setModalHook([c](QDialog& d) {
            if (auto* g = qobject_cast<Tgirisform*>(&d)) {
                g->adi->setText(c.user);
                g->sifre->setText(c.password);
                g->Button1->click();
                return;
            }
            d.reject();
        });
        kit::setEndHook([] { std::fprintf(stderr, "sign-in failed\n"); std::exit(2); });
        form.FormCreate();
        form.resize(1366, 768);
        form.show();
        QApplication::processEvents();
    }
    ~AnaForm()
    {
        kit::setModalHook({});
        kit::setEndHook({});
    }
    AnaForm(const AnaForm&) = delete;
    AnaForm& operator=(const AnaForm&) = delete;

    TForm1 form;

private:
    static ProgramAyari ayarOf(srvtest::TestServer& server, const QString& identity)
    {
        ProgramAyari ayar = ProgramAyari::varsayilan();
        ayar.sunucuHost = QStringLiteral("127.0.0.1");
        ayar.sunucuPort = server.port();
        ayar.webAdresi = QStringLiteral("http://127.0.0.1:%1/").arg(server.webPort());
        ayar.kimlikKaynagi = KimlikKaynaklari{[identity] { return identity; }, [] { return QString(); }};
        return ayar;
    }
};

} // namespace bench
