// The proxy and the connection against the real server on loopback: round trips, failures, retries.
#include "kit/net/connection.h"
#include "remote/proxim.h"
#include "remote_testing.h"
#include "session/cagri.h"
#include "support/qt_main.h"
#include "session/utils.h"
#include "support/test_server.h"

#include "demo/demo.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using testing_remote::DialogRecorder;
using testing_remote::SeenDialog;

namespace {

// The workstation name every server in this file is started with.
const QString kBound = QStringLiteral("TEST-ISTASYON-01");

// Opens at once: a server that can't be reached makes this throw kit::ConnectionError.
std::unique_ptr<kit::Connection> openTo(unsigned short port)
{
    auto c = std::make_unique<kit::Connection>();
    c->setHostName(QStringLiteral("127.0.0.1"));
    c->setPort(port);
    c->open();
    return c;
}

// The options register kBound as the server's only workstation. The handlers are optional and add
// to or replace the server's own.
srvtest::Options boundWorkstation(std::function<void(srv::Dispatcher&)> handlers = {})
{
    srvtest::Options o;
    o.workstations = {{kBound, 0}};
    o.handlers = std::move(handlers);
    return o;
}

// The demo user name and password of the bound workstation, set for the sign-in call.
void withCredentials(srvtest::TestServer& server, kit::Connection& c)
{
    // The demo store's user name and password for kBound; BuyukGetir sends them and turns them
    // into a session key.
    const demo::Credentials who = demo::credentialsFor(server.store(), kBound);
    c.setCredentials(who.user, who.password);
}

// Without credentials, BuyukGetir only confirms the workstation (Varmi) and issues no session key.
// With credentials it returns the account and a 64-character key. An unknown workstation gets an
// empty record, not an error.
TEST(Proxy, BuyukGetirAnswersTheBoundAccountAndAnEmptyRecordForAnUnknownWorkstation)
{
    srvtest::TestServer server(boundWorkstation());
    auto c = openTo(server.port());
    ASSERT_TRUE(c->isOpen());
    TServerMethods1Client proxy(*c);

    // Without credentials the server tells only that the workstation is known.
    const TSonucBilgisi* anonymous = proxy.BuyukGetir(kBound);
    ASSERT_NE(anonymous, nullptr);
    EXPECT_TRUE(anonymous->Varmi());
    EXPECT_TRUE(anonymous->ADI().isEmpty());
    EXPECT_EQ(anonymous->CARINO(), 0);
    EXPECT_TRUE(c->sessionKey().isEmpty());

    withCredentials(server, *c);
    const TSonucBilgisi* bound = proxy.BuyukGetir(kBound);
    ASSERT_NE(bound, nullptr);
    EXPECT_TRUE(bound->Varmi());
    EXPECT_EQ(bound->BILGISAYARID(), kBound);
    EXPECT_EQ(bound->CARINO(), server.carinoOf(0));
    EXPECT_EQ(bound->Version(), 2);
    EXPECT_FALSE(bound->ADI().isEmpty());
    // The key becomes a setting of the connection, so every clone made from it carries it.
    EXPECT_EQ(c->sessionKey().size(), 64);
    EXPECT_EQ(c->issuedSessionKey(), c->sessionKey());
    EXPECT_EQ(c->clone()->sessionKey(), c->sessionKey());

    const TSonucBilgisi* unknown = proxy.BuyukGetir(QStringLiteral("KIMSENIN-DEGIL"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_FALSE(unknown->Varmi());
    EXPECT_EQ(unknown->CARINO(), 0);
    EXPECT_EQ(unknown->Version(), 2);

    // The answers came over the same kept-alive connection, and the earlier records are still the proxy's.
    EXPECT_NE(bound, unknown);
    EXPECT_TRUE(c->isOpen());
    EXPECT_EQ(bound->CARINO(), server.carinoOf(0));
}

TEST(Proxy, CallsCarryTheKeyAndAStaleKeyIsRefusedWithItsMessage)
{
    // This handler answers with the signed-in user's name, so the reply shows whose key the call
    // carried.
    srvtest::TestServer server(boundWorkstation([](srv::Dispatcher& d) {
        d.handle("KayanYaziGetir", [](srv::Call& c) { c.out.text(c.caller->userName); });
    }));
    auto c = openTo(server.port());
    withCredentials(server, *c);
    TServerMethods1Client(*c).BuyukGetir(kBound);
    auto clone = c->clone();
    clone->open();
    EXPECT_EQ(TServerMethods1Client(*clone).KayanYaziGetir(), demo::credentialsFor(server.store(), kBound).user);

    // A key of the issued length that the server never issued: the server refuses it with 401 and
    // the restart message.
    clone->setSessionKey(QString(64, QLatin1Char('0')));
    try {
        TServerMethods1Client(*clone).KayanYaziGetir();
        ADD_FAILURE() << "a made-up key was accepted";
    } catch (const kit::RemoteError& e) {
        EXPECT_EQ(e.status(), 401);
        EXPECT_EQ(e.text(), QStringLiteral("Oturum geçersiz veya süresi dolmuş. Lütfen programı yeniden başlatın."));
    }
}

// A header set for the next call goes with that call alone, also when the call fails, and never
// with a clone.
TEST(Proxy, AOneCallHeaderGoesWithTheNextCallOnly)
{
    // This handler echoes the Idempotency-Key of the request, so each reply shows whether the
    // one-call header was sent.
    srvtest::TestServer server(boundWorkstation([](srv::Dispatcher& d) {
        d.handle("KayanYaziGetir", [](srv::Call& c) { c.out.text(QString::fromLatin1(c.request.idempotencyKey)); });
    }));
    auto c = openTo(server.port());
    withCredentials(server, *c);
    TServerMethods1Client(*c).BuyukGetir(kBound);
    c->setNextCallHeader(QStringLiteral("Idempotency-Key"), QStringLiteral("onay-1"));
    auto clone = c->clone();
    clone->open();
    // The clone was made after the header was set, yet it sends none, and only the first call on c
    // carries "onay-1".
    EXPECT_EQ(TServerMethods1Client(*clone).KayanYaziGetir(), QString());
    EXPECT_EQ(TServerMethods1Client(*c).KayanYaziGetir(), QStringLiteral("onay-1"));
    EXPECT_EQ(TServerMethods1Client(*c).KayanYaziGetir(), QString());

    c->setNextCallHeader(QStringLiteral("Idempotency-Key"), QStringLiteral("onay-2"));
    // The call on a closed connection fails before anything is sent, and it still uses up the
    // header.
    c->close();
    EXPECT_THROW(TServerMethods1Client(*c).KayanYaziGetir(), kit::ConnectionError);
    c->open();
    EXPECT_EQ(TServerMethods1Client(*c).KayanYaziGetir(), QString()) << "a failed call used it up";
}

// Every operation the proxy sends passes the server's checks of the inputs and of their scope when
// called as the client calls it: with the handlers removed, each is answered 501.
TEST(Proxy, EveryOperationMatchesTheServersTable)
{
    using P = TServerMethods1Client;
    srvtest::TestServer server(boundWorkstation());
    auto c = openTo(server.port());
    withCredentials(server, *c);
    // The signed-in record is copied out of the proxy, and rec() gives each call its own copy.
    TSonucBilgisi me;
    me.Kopyala(*TServerMethods1Client(*c).BuyukGetir(kBound));
    auto rec = [&] { return TSonucBilgisi::Kopyasi(me); };
    const int carino = me.CARINO(), user = me.Sirano(), type = me.MusteriTipi();
    // Every text argument is this non-ASCII character.
    const QString t = QStringLiteral("ş");
    qint64 n = 0;
    const std::vector<std::pair<const char*, std::function<void(P&)>>> calls = {
        {"BuyukGetir", [&](P& p) { p.BuyukGetir(t); }},
        {"StokAraGetir", [&](P& p) { p.StokAraGetir(t, rec()); }},
        {"SepetEkle2", [&](P& p) { p.SepetEkle2(rec(), carino, 2, t, t, 1.5, 20, 10, 0, user, 0, 0, 0, 0); }},
        {"SepetGuncelle2", [&](P& p) { p.SepetGuncelle2(rec(), carino, 2, t, t, 1.5, 20, 10, 0, user, 4, 0, 0, 0); }},
        {"YenilerVer2", [&](P& p) { p.YenilerVer2(carino); }},
        {"KampanyaliVer2", [&](P& p) { p.KampanyaliVer2(carino, type); }},
        {"ResimVer5", [&](P& p) { p.ResimVer5(1, n); }},
        {"StokHareketVer", [&](P& p) { p.StokHareketVer(carino, 2); }},
        {"SepetVer2", [&](P& p) { p.SepetVer2(carino); }},
        {"SepetSecimGuncelle", [&](P& p) { p.SepetSecimGuncelle(1, 1); }},
        {"SepetSatirSil", [&](P& p) { p.SepetSatirSil(rec(), 1, t); }},
        {"SepetHepsiniSil", [&](P& p) { p.SepetHepsiniSil(rec()); }},
        {"TeslimVer", [&](P& p) { p.TeslimVer(); }},
        {"KargoVer", [&](P& p) { p.KargoVer(); }},
        {"KargolarVer", [&](P& p) { p.KargolarVer(1); }},
        {"SiparisKaydet", [&](P& p) { p.SiparisKaydet(rec(), carino, 2, 3, t, user, 5); }},
        {"OncekiSiparisler", [&](P& p) { p.OncekiSiparisler(carino); }},
        {"SiparisAyrintisi2", [&](P& p) { p.SiparisAyrintisi2(carino, 2); }},
        {"SiparisAytintisiDip", [&](P& p) { p.SiparisAytintisiDip(0, 2); }},
        {"TumSiparislerVer", [&](P& p) { p.TumSiparislerVer(carino, 2); }},
        {"BakiyelerVer2", [&](P& p) { p.BakiyelerVer2(carino); }},
        {"BakiyeDuzenle", [&](P& p) { p.BakiyeDuzenle(rec(), 1, 2, 3, 1, 1, t); }},
        {"BakiyeDegistir", [&](P& p) { p.BakiyeDegistir(rec(), 1, 2, 3, 1, 1, t); }},
        {"BakiyeFiyatDegistir", [&](P& p) { p.BakiyeFiyatDegistir(rec(), 1, 2, 3, 1, 1, t, 9.5, 5); }},
        {"CariEkstreVer", [&](P& p) { p.CariEkstreVer(carino); }},
        {"FaturaGetir", [&](P& p) { p.FaturaGetir(carino, 2); }},
        {"FaturaAltGetir", [&](P& p) { p.FaturaAltGetir(1); }},
        {"Tahsilat", [&](P& p) { p.Tahsilat(1); }},
        {"SanalposSiranoVer", [&](P& p) { p.SanalposSiranoVer(1); }},
        {"SAnalPosPdfVer", [&](P& p) { p.SAnalPosPdfVer(1, n); }},
        {"CariDurumVer", [&](P& p) { p.CariDurumVer(carino); }},
        {"CariVadeGunGecmismiBul", [&](P& p) { p.CariVadeGunGecmismiBul(carino); }},
        {"CariAra", [&](P& p) { p.CariAra(rec(), t); }},
        {"SepetSayisi", [&](P& p) { p.SepetSayisi(rec()); }},
        {"TusSonuclariVer", [&](P& p) { p.TusSonuclariVer(rec()); }},
        {"CariSepetVer", [&](P& p) { p.CariSepetVer(rec(), 1); }},
        {"RaporGetir", [&](P& p) { p.RaporGetir(6, 6, user, carino, t, 45000, 45100.5, n); }},
        {"RaporAlinanSiparisler", [&](P& p) { p.RaporAlinanSiparisler(rec(), 45000, 45100); }},
        {"RaporEnCokSatilanStoklar", [&](P& p) { p.RaporEnCokSatilanStoklar(rec(), 45000, 45100); }},
        {"BalonGetir", [&](P& p) { p.BalonGetir(rec()); }},
        {"AcilisEkranlarVer2", [&](P& p) { p.AcilisEkranlarVer2(); }},
        {"AcilisReklamAdet", [&](P& p) { p.AcilisReklamAdet(); }},
        {"AcilisREklamVer", [&](P& p) { p.AcilisREklamVer(1); }},
        {"KayanYaziGetir", [&](P& p) { p.KayanYaziGetir(); }},
        {"BannerResimVer", [&](P& p) { p.BannerResimVer(n); }},
        {"BannerResimVer2", [&](P& p) { p.BannerResimVer2(n); }},
        {"BannerResimVer3", [&](P& p) { p.BannerResimVer3(n); }},
        {"MailGonserCariNormal",
         [&](P& p) { p.MailGonserCariNormal(kBound, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t); }},
        {"MailGonserCari", [&](P& p) { p.MailGonserCari(kBound, t, t, t, t, t, t, t, t, t, t, t, t, t, t, t); }},
        {"MobilCariBilgisiGetir", [&](P& p) { p.MobilCariBilgisiGetir(0, kBound); }},
    };
    // The count pins the table to the proxy's full set of operations, so adding or dropping one
    // fails here until the table is changed.
    ASSERT_EQ(calls.size(), 50u);

    // Only the sign-in keeps its handler; the others now answer 501 once every check has passed.
    srv::Dispatcher& d = server.dispatcher();
    // An empty handler removes the operation's code but not its checks, so a 501 means the inputs
    // and their scope passed. A 400 or 403 would point at what the client sends.
    for (const auto& [op, call] : calls)
        if (std::string_view(op) != "BuyukGetir")
            d.handle(op, {});
    TServerMethods1Client proxy(*c);
    for (const auto& [op, call] : calls) {
        if (std::string_view(op) == "BuyukGetir")
            continue;
        try {
            call(proxy);
            ADD_FAILURE() << op << " succeeded without a handler";
        } catch (const kit::RemoteError& e) {
            EXPECT_EQ(e.status(), 501) << op << ": " << e.what();
            EXPECT_EQ(e.text(), QString::fromLatin1(op) + QStringLiteral(": not implemented (bu işlem henüz sunucuda yok)"));
        }
    }
    EXPECT_TRUE(c->isOpen()); // failure answers keep the connection
}

// What the proxy reads back: out parameters first, then the result; server errors carry their text.
TEST(Proxy, ReadsOutParametersStreamsReadersAndServerErrors)
{
    const QByteArray picture("\x89PNG\r\n\x1a\n-resim-", 16);
    srvtest::TestServer server(boundWorkstation([&](srv::Dispatcher& d) {
        d.handle("ResimVer5", [&](srv::Call& call) {
            // The answer depends on the request's stokno, so the reply shows the parameter
            // arrived: 7 gives the bytes plus "7", and a size one byte longer.
            const QByteArray bytes = picture + QByteArray::number(call.in.integer("stokno"));
            // The size is written as an out parameter before the stream, so the proxy must read
            // out parameters before the result.
            call.out.largeint(bytes.size());
            call.out.stream(bytes);
        });
        d.handle("KargolarVer", [](srv::Call& call) {
            call.out.beginTable({{QStringLiteral("ID"), wire::Type::Integer, 0},
                                 {QStringLiteral("ADI"), wire::Type::Text, 40}});
            // The number of rows is the gn argument, so KargolarVer(3) gives three rows with
            // Turkish letters in their names.
            for (int i = 1; i <= call.in.integer("gn"); ++i) {
                call.out.beginRow();
                call.out.cellInt(i);
                call.out.cellText(QStringLiteral("Kargo %1 ğüşİ").arg(i));
                call.out.endRow();
            }
            call.out.endTable();
        });
        d.handle("SiparisAytintisiDip", [](srv::Call& call) {
            // A sequence number of 0 gets a null answer, which the proxy turns into nullptr.
            if (call.in.integer("siranosu") == 0) {
                call.out.null();
                return;
            }
            TSiparisDipAyrinti r;
            r.FSizinMesaj = QStringLiteral("Acil, öğlene kadar");
            r.FDurumu = QString::number(call.in.integer("siranosu"));
            call.out.record(&r);
        });
        d.handle("SepetSecimGuncelle", [](srv::Call& call) {
            // A negative line number is refused with 409, and the proxy raises it as
            // kit::RemoteError with the server's text.
            if (call.in.integer("sirano") < 0)
                throw srv::CallError{409, QStringLiteral("Sepet satırı bulunamadı")};
        });
    }));
    auto c = openTo(server.port());
    // signIn(0) gives a key for the first workstation without a BuyukGetir call.
    c->setSessionKey(QString::fromStdString(server.signIn(0)));
    TServerMethods1Client proxy(*c);

    qint64 boy = -1;
    QIODevice* stream = proxy.ResimVer5(7, boy);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(boy, picture.size() + 1);
    EXPECT_EQ(stream->readAll(), picture + "7");

    kit::Reader* reader = proxy.KargolarVer(3);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->table().rowCount(), 3);
    QStringList names;
    while (reader->next())
        names << reader->value(QStringLiteral("ADI")).toString();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Kargo 1 ğüşİ"), QStringLiteral("Kargo 2 ğüşİ"),
                                  QStringLiteral("Kargo 3 ğüşİ")}));
    EXPECT_FALSE(reader->next());
    // After next() has returned false there is no current row, so reading a cell throws.
    EXPECT_THROW(reader->cell(0), wire::WireError); // read to the end: no current row

    EXPECT_EQ(proxy.SiparisAytintisiDip(1, 0), nullptr); // null answers give no record
    const TSiparisDipAyrinti* dip = proxy.SiparisAytintisiDip(1, 77);
    ASSERT_NE(dip, nullptr);
    EXPECT_EQ(dip->SizinMesaj(), QStringLiteral("Acil, öğlene kadar"));
    EXPECT_EQ(dip->Durumu(), QStringLiteral("77"));

    EXPECT_NO_THROW(proxy.SepetSecimGuncelle(5, 1));
    try {
        proxy.SepetSecimGuncelle(-1, 1);
        ADD_FAILURE() << "no error";
    } catch (const kit::RemoteError& e) {
        EXPECT_EQ(e.status(), 409);
        EXPECT_EQ(e.text(), QStringLiteral("Sepet satırı bulunamadı"));
    }
    // The stream handed out earlier is still the proxy's and readable.
    stream->seek(0);
    EXPECT_EQ(stream->readAll(), picture + "7");
}

// A wrong parameter kind is an answer from the server (400) and keeps the connection open. An
// answer over the size limit drops the connection. A server that has gone away also ends in a
// closed connection.
TEST(Connection, EnvelopeErrorsOversizedAnswersAndAStoppedServer)
{
    // The server is held in an optional so the test can destroy it partway through.
    std::optional<srvtest::TestServer> server(std::in_place, boundWorkstation());
    auto c = openTo(server->port());

    try {
        c->call("BuyukGetir", "{\"_parameters\":[12]}");
        ADD_FAILURE() << "wrong parameter kind accepted";
    } catch (const kit::RemoteError& e) {
        EXPECT_EQ(e.status(), 400);
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("BuyukGetir"))) << e.what();
    }
    EXPECT_TRUE(c->isOpen());

    c->setMaxResponseBytes(20);
    try {
        TServerMethods1Client(*c).BuyukGetir(kBound);
        ADD_FAILURE() << "oversized answer accepted";
    } catch (const kit::ConnectionError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("20 bayt sınırını aşıyor"))) << e.what();
    }
    EXPECT_FALSE(c->isOpen()); // the rest of that answer is still on the wire: the connection is dropped

    // 1 << 20 is 1 MiB, enough for a BuyukGetir answer again, and the dropped connection must be
    // reopened by hand.
    c->setMaxResponseBytes(1 << 20);
    c->open();
    // The server is stopped and destroyed while the client still holds an open connection to it.
    server->stop();
    server.reset();
    try {
        TServerMethods1Client(*c).BuyukGetir(kBound);
        ADD_FAILURE() << "call through a stopped server";
    } catch (const kit::ConnectionError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("sunucusuyla bağlantı koptu"))) << e.what();
    }
    EXPECT_FALSE(c->isOpen());
}

// Through the helper, each way of opening makes its call on an open connection, and the connection
// is closed when the helper goes: after an answer, after the server refused the call (the server
// keeps such a connection, so only the helper closes it) and after consuming the answer threw.
TEST(Cagri, EachWayOfOpeningCallsAndTheConnectionIsClosedOnEveryWayOut)
{
    srvtest::TestServer server(boundWorkstation([](srv::Dispatcher& d) {
        d.handle("KayanYaziGetir", [](srv::Call& c) { c.out.text(QStringLiteral("kayan yazı")); });
        d.handle("TeslimVer", [](srv::Call&) { throw srv::CallError{500, QStringLiteral("Teslim türleri okunamadı")}; });
    }));
    kit::Connection c;
    c.setHostName(QStringLiteral("127.0.0.1"));
    c.setPort(server.port());
    withCredentials(server, c);
    {
        // A one-attempt sign-in sets the session key on c, and leaving the block closes c, as the
        // next check expects.
        Cagri giris(c, Acilis::TekDeneme);
        ASSERT_NE(giris->BuyukGetir(kBound), nullptr);
    }
    ASSERT_FALSE(c.sessionKey().isEmpty());
    ASSERT_FALSE(c.isOpen());

    struct Yol {
        const char* name;
        std::function<void(Cagri&)> call;
        // An empty error means nothing may reach the caller.
        QString error; // what reaches the caller; empty: nothing
    };
    const Yol yollar[] = {
        {"answer", [](Cagri& k) { EXPECT_EQ(k->KayanYaziGetir(), QStringLiteral("kayan yazı")); }, {}},
        {"refused", [](Cagri& k) { k->TeslimVer(); }, QStringLiteral("Teslim türleri okunamadı")},
        {"consumer throws",
         [](Cagri& k) {
             k->KayanYaziGetir();
             throw std::runtime_error("okunamadı");
         },
         QStringLiteral("okunamadı")},
    };
    DialogRecorder rec;
    // Every way of opening is tried with every way out, nine runs, all against a server that is
    // up, so no message may appear.
    for (const Acilis acilis : {Acilis::Sessiz, Acilis::SonMesajli, Acilis::TekDeneme})
        for (const Yol& y : yollar) {
            SCOPED_TRACE(std::string(y.name) + ", opening " + std::to_string(int(acilis)));
            QString error;
            try {
                Cagri cagri(c, acilis);
                ASSERT_TRUE(cagri);
                EXPECT_TRUE(c.isOpen());
                y.call(cagri);
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
            // contains() is true for an empty expected text, so the next line checks that an error
            // appears exactly when one is expected.
            EXPECT_TRUE(error.contains(y.error)) << error.toStdString();
            EXPECT_EQ(error.isEmpty(), y.error.isEmpty()) << error.toStdString();
            // The helper closes the connection even after a refused call, which the server itself
            // would have kept open.
            EXPECT_FALSE(c.isOpen());
        }
    EXPECT_EQ(rec.count(), 0);
}

TEST(BaglantiAc, AServerThatComesUpOnTheThirdAttempt)
{
    // The server "comes up" while the second failure is on screen: the fixture picks its own free
    // port, so the connection is pointed at it then, as an administrator's restart would look.
    kit::Connection c;
    c.setHostName(QStringLiteral("127.0.0.1"));
    {
        // The probe only finds a free port; once it is destroyed the first attempts get
        // "Connection refused".
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        c.setPort(probe.serverPort());
    }
    std::optional<srvtest::TestServer> server;
    DialogRecorder rec([&](const SeenDialog&, int index) {
        // At the second failure message the server starts and the connection is pointed at its
        // port, so the third attempt succeeds.
        if (index == 1) {
            server.emplace(boundWorkstation());
            c.setPort(server->port());
        }
        return QString();
    });
    ASSERT_TRUE(BaglantiAc(c, 1));
    EXPECT_TRUE(c.isOpen());
    const auto seen = rec.seen();
    // Two failed attempts and no final message, because the third attempt opened.
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& s : seen)
        EXPECT_TRUE(s.text.endsWith(QStringLiteral("sunucusuna bağlanılamadı: Connection refused"))) << s.text.toStdString();

    // The callback has started the server by now, so dereferencing the optional is valid.
    withCredentials(*server, c);
    TServerMethods1Client proxy(c);
    const TSonucBilgisi* r = proxy.BuyukGetir(kBound);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->CARINO(), server->carinoOf(0));
}

} // namespace

int main(int argc, char** argv) { return runQtTests(argc, argv); }
