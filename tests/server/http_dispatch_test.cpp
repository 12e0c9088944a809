// Operation calls through the real listener: routing, envelope and parameter checks, handler failures.
#include "support/test_database.h"
#include "support/test_server.h"

#include "http/dispatch.h"
#include "http/listener.h"
#include "records.h"
#include "store/store.h"
#include "wire.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace {

using srvtest::Reply;
using srvtest::TestServer;

// Pulls the error text out of a reply body, so each check can match on the message rather than on
// the raw JSON.
QString errorOf(const Reply& r) { return wire::errorText(r.body); }

// One server is shared by every test of the suite. It logs, has one bound workstation (index 0),
// and has some table operations replaced by handlers that succeed or fail in known ways.
class HttpDispatch : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TEZVAL_SKIP_WITHOUT_DATABASE();
        srvtest::Options o;
        o.log = true;
        o.workstations = {{QStringLiteral("WS-DISPATCH-1"), 0}};
        // Handlers that fail on purpose in each way a handler can fail, on operations of the table.
        o.handlers = [](srv::Dispatcher& d) {
            d.handle("TeslimVer", [](srv::Call&) { throw srv::CallError{403, QStringLiteral("Bu işlem için yetkiniz yok")}; });
            // A store failure becomes a 500 with the general fault sentence; the detail "disk I/O
            // error" must appear only in the log.
            d.handle("KargoVer", [](srv::Call&) { throw store::StoreError("disk I/O error"); });
            // Reads an input named "gn" as a record. The operation declares no such input, so
            // Inputs throws, and the reply is a 500 whose log line says "has no input gn".
            d.handle("KargolarVer", [](srv::Call& c) { c.in.record<TSonucBilgisi>("gn"); });
            d.handle("AcilisReklamAdet", [](srv::Call&) { throw std::runtime_error("beklenmeyen durum"); });
            // Throws a value that is not an exception class. The log must still record it, under
            // the text "bilinmeyen sunucu hatası".
            d.handle("KayanYaziGetir", [](srv::Call&) { throw 42; });
            d.handle("SepetSecimGuncelle", [](srv::Call& c) { c.out.integer(c.in.integer("sirano") + c.in.integer("secim")); });
            d.handle("BannerResimVer", [](srv::Call&) { throw srv::CallError{200, QStringLiteral("durum kodu yanlış")}; });
            // Adds the two date inputs (45000 + 45100.5 = 90100.5) and returns the session
            // record's account. This shows that integer JSON is accepted for a double input and
            // that the record is decoded field by field.
            d.handle("RaporEnCokSatilanStoklar", [](srv::Call& c) {
                c.out.real(c.in.real("tarih1") + c.in.real("tarih2"));
                c.out.integer(c.in.record<TSonucBilgisi>("bilgi")->FCARINO);
            });
            // An empty handler leaves the operation registered but unbuilt, which makes it answer
            // 501.
            d.handle("CariDurumVer", {}); // stands for an operation not built yet, whatever gets built later
        };
        server = new TestServer(o);
        // Signs in workstation 0; every later post() uses this key. Its user and account match the
        // session records built by the tests.
        key = server->signIn(0);
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    static Reply post(const char* op, const std::string& body) { return server->post(op, body, key); }
    static TestServer* server;
    static std::string key;
};

TestServer* HttpDispatch::server = nullptr;
std::string HttpDispatch::key;

TEST(DispatcherTable, HoldsEveryCalledOperationWithItsInputs)
{
    const srv::Dispatcher d;
    EXPECT_EQ(d.operations().size(), 54u);
    using K = ops::Kind;
    struct Case {
        const char* op;
        std::vector<K> params;
    };
    const Case cases[] = {
        {"BuyukGetir", {K::Text}},
        {"TeslimVer", {}},
        {"ResimVer5", {K::Integer}}, // the out size is not an input
        {"SepetEkle2", {K::Record, K::Integer, K::Integer, K::Text, K::Text, K::Double, K::Double, K::Double, K::Double,
                        K::Integer, K::Integer, K::Double, K::Double, K::Double}},
        {"BakiyeFiyatDegistir", {K::Record, K::Integer, K::Integer, K::Integer, K::Double, K::Double, K::Text, K::Double, K::Double}},
        {"RaporGetir", {K::Integer, K::Integer, K::Integer, K::Integer, K::Text, K::Double, K::Double}},
        {"MailGonserCariNormal", std::vector<K>(17, K::Text)},
        {"MailGonserCari", std::vector<K>(16, K::Text)},
        {"MobilCariBilgisiGetir", {K::Integer, K::Text}},
        {"HizliSiparisCoz", {K::Integer, K::Text}},
        {"HizliSepeteEkle", {K::Integer, K::Text}},
        {"TekrarSiparisVer", {K::Integer, K::Integer}},
        {"MuadillerVer", {K::Integer, K::Integer}},
    };
    for (const auto& c : cases) {
        const srv::Operation* op = d.find(c.op);
        ASSERT_NE(op, nullptr) << c.op;
        std::vector<K> kinds;
        // Collects the declared kinds in parameter order, so any reordering of a declaration fails
        // the comparison.
        for (const ops::Param& p : op->decl->params)
            kinds.push_back(p.kind);
        EXPECT_EQ(kinds, c.params) << c.op;
    }
    // Index 10 is the eleventh declared input; names are checked as well as kinds, because
    // handlers read inputs by name.
    EXPECT_EQ(d.find("SepetGuncelle2")->decl->params[10].name, "_sepetsirano");
    EXPECT_EQ(d.find("MailGonserCari")->decl->params.back().name, "kargoambar");
    EXPECT_EQ(d.find("RaporGetir")->decl->out, "size");
    EXPECT_EQ(d.find("EchoString"), nullptr); // exists on the original server, never called by the client
    // Only the sign-in is answered without a session key.
    int open = 0;
    // Counts the operations that can be called without a session key; exactly one is allowed.
    for (const auto& [name, op] : d.operations())
        open += op.decl->signIn ? 1 : 0;
    EXPECT_EQ(open, 1);
    EXPECT_TRUE(d.find("BuyukGetir")->decl->signIn);
}

TEST(DispatcherTable, HandlersReadInputsByNameOnly)
{
    // StokHareketVer takes two inputs, so "stokno", the second, reads the 2 of [1,2].
    const auto reader = wire::MessageReader::parse(R"({"_parameters":[1,2]})", "_parameters");
    const srv::Inputs in(ops::get("StokHareketVer"), reader);
    EXPECT_EQ(in.integer("stokno"), 2);
    // An unknown name is a handler's programming mistake and throws logic_error; it does not
    // become a client error.
    EXPECT_THROW(in.integer("yok"), std::logic_error);
    EXPECT_THROW(in.text("carino"), std::logic_error); // a name of another kind is a handler's mistake
}

TEST(DispatcherTable, RefusesHandlersOutsideTheTable)
{
    srv::Dispatcher d;
    // Registration itself refuses a name outside the table, so a mistyped handler fails at startup
    // instead of never being reached.
    EXPECT_THROW(d.handle("Yok", [](srv::Call&) {}), std::logic_error);
}

TEST_F(HttpDispatch, ConnectionCheckAndUnknownPaths)
{
    // The connection check answers both with and without the trailing slash; any other prefix or
    // class name is 404.
    const Reply check = server->get("/datasnap/");
    EXPECT_EQ(check.status, 200);
    EXPECT_EQ(server->get("/datasnap").status, 200);
    EXPECT_EQ(server->get("/").status, 404);
    EXPECT_EQ(server->get("/datasnap/rest/BaskaSinif/BuyukGetir").status, 404);
    // Operations take POST only; the check takes GET only.
    EXPECT_EQ(server->get("/datasnap/rest/TServerMethods1/BuyukGetir").status, 405);
    // A raw connection is needed to send POST to the check path, because post() always targets an
    // operation path.
    srvtest::HttpConnection c(server->port());
    EXPECT_EQ(c.request("POST", "/datasnap/", "{}").status, 405);
}

TEST_F(HttpDispatch, EnvelopeAndParameterErrorsAre400WithTheReason)
{
    struct Case {
        const char* op;
        std::string body;
        const char* reason; // a part of the error text
    };
    // The cases cover the envelope (bad JSON, wrong top level, missing "_parameters"), the
    // parameter count, and each kind mismatch. 2147483648 is one past the largest 32-bit integer,
    // and -2147483649 is one below the smallest.
    const Case cases[] = {
        {"YokBoyleIslem", R"({"_parameters":[]})", "Bilinmeyen işlem: YokBoyleIslem"},
        {"BuyukGetir", R"({"_parameters":[]})", "BuyukGetir: 1 parametre bekleniyordu, 0 geldi"},
        {"StokAraGetir", R"({"_parameters":["abc",null]})", "parametre 2 (bilgi) oturum kaydı olmalı, null geldi"},
        {"StokAraGetir", R"({"_parameters":["abc",{"type":"baglantiu.TSiparisDipAyrinti","id":1,"fields":{}}]})", "StokAraGetir: "},
        {"StokAraGetir", R"({"_parameters":["abc",{"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FSirano":"bir"}}]})", "FSirano"},
        {"StokHareketVer", R"({"_parameters":[1]})", "StokHareketVer: 2 parametre bekleniyordu, 1 geldi"},
        {"TeslimVer", R"({"_parameters":[1]})", "TeslimVer: 0 parametre bekleniyordu, 1 geldi"},
        {"YenilerVer2", R"({"_parameters":["12"]})", "parametre 1 (carino) için 32 bit tamsayı bekleniyordu, metin geldi"},
        {"YenilerVer2", R"({"_parameters":[1.5]})", "(carino) için 32 bit tamsayı bekleniyordu, ondalıklı sayı geldi"},
        {"YenilerVer2", R"({"_parameters":[2147483648]})", "(carino) için 32 bit tamsayı bekleniyordu, 32 bit dışında tamsayı geldi"},
        {"YenilerVer2", R"({"_parameters":[-2147483649]})", "32 bit dışında tamsayı geldi"},
        {"YenilerVer2", R"({"_parameters":[true]})", "mantıksal değer geldi"},
        {"BuyukGetir", R"({"_parameters":[null]})", "parametre 1 (idsi) için metin bekleniyordu, null geldi"},
        {"StokAraGetir", R"({"_parameters":["abc",[1]]})", "parametre 2 (bilgi) için kayıt (nesne ya da null) bekleniyordu, dizi geldi"},
        {"StokAraGetir", R"({"_parameters":["abc","kayit"]})", "(bilgi) için kayıt"},
        {"SepetEkle2", R"({"_parameters":[null,1,2,"b","ad","3",18,10,0,1,0,0,0,0]})", "parametre 6 (miktar) için sayı bekleniyordu, metin geldi"},
        {"BuyukGetir", R"({"_parameters":["x")", "Geçersiz JSON"},
        {"BuyukGetir", "not json at all", "Geçersiz JSON"},
        {"BuyukGetir", R"(["x"])", "JSON nesnesi bekleniyordu"},
        {"BuyukGetir", R"({"params":["x"]})", "\"_parameters\" dizisi yok"},
        {"BuyukGetir", "{\"_parameters\":[\"\xff\xfe\"]}", "Geçersiz JSON"},
    };
    // The reason is matched as a substring because the full text is prefixed with the operation
    // name, as in "StokAraGetir: ".
    for (const auto& c : cases) {
        const Reply r = post(c.op, c.body);
        EXPECT_EQ(r.status, 400) << c.op << " " << c.body;
        EXPECT_TRUE(errorOf(r).contains(QString::fromUtf8(c.reason))) << c.body << " -> " << r.body;
    }
}

TEST_F(HttpDispatch, FittingInputsReachTheHandler)
{
    // A double parameter takes integers too; a record parameter takes null; an empty body means no inputs.
    const Reply sum = post("SepetSecimGuncelle", R"({"_parameters":[40,2]})");
    EXPECT_EQ(sum.status, 200);
    EXPECT_EQ(sum.body, R"({"result":[42]})");
    // The session record names the signed-in workstation's own user and account, so it passes the
    // scope check and reaches the handler.
    const std::string mine = QStringLiteral(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FSirano":%1,"FCARINO":%2}})")
                                 .arg(server->userOf(0))
                                 .arg(server->carinoOf(0))
                                 .toStdString();
    const Reply dates = post("RaporEnCokSatilanStoklar", R"({"_parameters":[)" + mine + ",45000,45100.5]}");
    EXPECT_EQ(dates.status, 200);
    EXPECT_EQ(dates.body, QStringLiteral(R"({"result":[90100.5,%1]})").arg(server->carinoOf(0)).toStdString());
    // An empty body counts as no inputs, which fits TeslimVer's zero parameters. The call
    // therefore reaches its handler, and that handler's 403 proves it.
    EXPECT_EQ(post("TeslimVer", "").status, 403);
}

TEST_F(HttpDispatch, OperationWithoutHandlerIs501)
{
    // The reply must start with the operation's name and say "not implemented".
    const Reply r = post("CariDurumVer", QStringLiteral(R"({"_parameters":[%1]})").arg(server->carinoOf(0)).toStdString());
    EXPECT_EQ(r.status, 501);
    EXPECT_TRUE(errorOf(r).contains(QStringLiteral("not implemented"))) << r.body;
    EXPECT_TRUE(errorOf(r).startsWith(QStringLiteral("CariDurumVer"))) << r.body;
}

TEST_F(HttpDispatch, HandlerFailuresBecomeErrorAnswers)
{
    struct Case {
        const char* op;
        std::string body;
        int status;
        const char* text;
    };
    // A failure of the server itself: the caller reads a plain sentence, the log what went wrong.
    const QString fault = QStringLiteral("Sunucuda beklenmeyen bir hata oluştu");
    const Case cases[] = {
        {"TeslimVer", R"({"_parameters":[]})", 403, "Bu işlem için yetkiniz yok"},
        {"KargoVer", R"({"_parameters":[]})", 500, "disk I/O error"},
        // An input read under a kind it does not have is the handler's fault.
        {"KargolarVer", R"({"_parameters":[1]})", 500, "has no input gn"},
        {"AcilisReklamAdet", R"({"_parameters":[]})", 500, "beklenmeyen durum"},
        {"KayanYaziGetir", R"({"_parameters":[]})", 500, "bilinmeyen sunucu hatası"},
        {"BannerResimVer", R"({"_parameters":[]})", 500, "durum kodu yanlış"},
    };
    // The mutex guards "logged" between the log callback and the checks below.
    std::mutex m;
    QStringList logged;
    server->dispatcher().setLog([&](const QString& line) {
        std::lock_guard lock(m);
        logged << line;
    });
    // Each failing handler must leave the server able to answer the next case.
    for (const auto& c : cases) {
        const Reply r = post(c.op, c.body);
        EXPECT_EQ(r.status, c.status) << c.op;
        const QString text = QString::fromUtf8(c.text);
        // Deliberate refusals keep their own words; every other failure is replaced by the fixed
        // fault text.
        if (c.status == 403 || c.op == std::string_view("BannerResimVer")) { // a handler's own words reach the caller
            EXPECT_TRUE(errorOf(r).contains(text)) << c.op << " -> " << r.body;
            continue;
        }
        // The exact text is "<operation>: " followed by kServerFault, so nothing of the underlying
        // error reaches the caller.
        EXPECT_EQ(errorOf(r), QString::fromUtf8(c.op) + QStringLiteral(": ") + srv::kServerFault) << r.body;
        EXPECT_TRUE(errorOf(r).contains(fault));
        std::lock_guard lock(m);
        EXPECT_TRUE(logged.join(u'\n').contains(text)) << c.op << " left no trace in the log: " << logged.join(u'\n').toStdString();
    }
    // Replaces the capturing logger before the test ends, because the old one refers to m and
    // logged, which go out of scope here.
    server->dispatcher().setLog([](const QString& line) { std::fprintf(stderr, "api %s\n", line.toUtf8().constData()); });
    EXPECT_EQ(server->get("/datasnap/").status, 200); // and the server is still there
}

TEST_F(HttpDispatch, TextsTheDatabaseRefusesAre400BeforeAnyQuery)
{
    const QString who = QStringLiteral(R"({"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FSirano":%1,"FCARINO":%2%3}})")
                            .arg(server->userOf(0))
                            .arg(server->carinoOf(0));
    const std::string mine = who.arg(QString()).toStdString();
    struct Case {
        const char* what;
        const char* op;
        std::string body;
        bool signedIn;
        const char* says;
    };
    // NUL characters, bytes that are not UTF-8, and a lone surrogate must all be refused by the
    // server's own checks, whether they sit in a plain input or inside a record field.
    const Case cases[] = {
        {"NUL in the identity, before sign-in", "BuyukGetir", R"({"_parameters":["WS\u0000X"]})", false, "NUL"},
        {"NUL in a search text", "StokAraGetir", R"({"_parameters":["fren\u0000balata",)" + mine + "]}", true, "NUL"},
        {"NUL in a field of the session record", "StokAraGetir",
         R"({"_parameters":["fren",)" + who.arg(QStringLiteral(R"(,"FADI":"A\u0000")")).toStdString() + "]}", true, "NUL"},
        {"bytes that are not UTF-8", "StokAraGetir", "{\"_parameters\":[\"fren\xff\xfe\"," + mine + "]}", true, "JSON"},
        {"a lone surrogate", "StokAraGetir", R"({"_parameters":["\ud800",)" + mine + "]}", true, "JSON"},
    };
    for (const auto& c : cases) {
        // The sign-in case is sent without a key, showing the text check runs before
        // authentication.
        const Reply r = c.signedIn ? post(c.op, c.body) : server->post(c.op, c.body);
        EXPECT_EQ(r.status, 400) << c.what << ": " << r.body;
        EXPECT_TRUE(errorOf(r).contains(QLatin1String(c.says))) << c.what << ": " << r.body;
        // The reply must carry no SQL words and no database encoding error, which shows the input
        // never reached a query.
        for (const char* sql : {"SELECT", "INSERT", "WHERE", "invalid byte sequence"})
            EXPECT_EQ(r.body.find(sql), std::string::npos) << c.what << ": " << r.body;
    }
    // The same search without the NUL is answered.
    EXPECT_EQ(post("StokAraGetir", R"({"_parameters":["fren balata",)" + mine + "]}").status, 200);
}

} // namespace
