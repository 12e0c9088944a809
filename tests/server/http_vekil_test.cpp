// Behind a reverse proxy: the caller's address comes from the proxy's headers only when the proxy is
// trusted, so sign-in throttling counts the dealers, not the proxy; and the balancer's health path.
#include "support/test_server.h"

#include "demo/demo.h"
#include "http/server.h"
#include "store/store.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using srvtest::scalar;
using srvtest::statusOf;
using srvtest::TestServer;

// The workstation the server is started with; the sign-in body in forwardedSignIn spells the same
// identity in its JSON literal, so both must change together.
const QString kWorkstation = QStringLiteral("VEKIL-PC-1");

// Sets each header pair on a fresh request in the order given, so a table row can describe its
// headers inline.
srv::HttpRequest withHeaders(std::initializer_list<std::pair<const char*, const char*>> headers)
{
    srv::HttpRequest req;
    for (const auto& [name, value] : headers)
        req.set(name, value);
    return req;
}

TEST(CallerAddress, TakesTheForwardedAddressOnlyFromATrustedProxy)
{
    const std::vector<std::string> trusted{"127.0.0.1", "::1"};
    struct Case {
        const char* what;
        std::string peer;
        srv::HttpRequest req;
        std::string expected;
    };
    const Case cases[] = {
        {"trusted, X-Real-IP", "127.0.0.1", withHeaders({{"X-Real-IP", "198.51.100.7"}}), "198.51.100.7"},
        {"trusted, X-Real-IP wins over X-Forwarded-For", "127.0.0.1",
         withHeaders({{"X-Real-IP", "198.51.100.7"}, {"X-Forwarded-For", "203.0.113.9"}}), "198.51.100.7"},
        {"trusted, the last X-Forwarded-For entry is the one the proxy saw", "::1",
         withHeaders({{"X-Forwarded-For", "10.9.9.9, 203.0.113.9 "}}), "203.0.113.9"},
        {"trusted, IPv6 forwarded", "127.0.0.1", withHeaders({{"X-Real-IP", "2001:db8::5"}}), "2001:db8::5"},
        {"trusted, no header", "127.0.0.1", srv::HttpRequest(), "127.0.0.1"},
        {"trusted, a header that is no address", "127.0.0.1", withHeaders({{"X-Real-IP", "kimse; DROP"}}), "127.0.0.1"},
        {"not trusted: headers are the caller's own words", "192.0.2.44",
         withHeaders({{"X-Real-IP", "198.51.100.7"}, {"X-Forwarded-For", "198.51.100.7"}}), "192.0.2.44"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(srv::callerAddress(c.req, c.peer, trusted), c.expected) << c.what;
    // An empty trusted list trusts nobody, not even loopback, so the forwarded header is ignored.
    EXPECT_EQ(srv::callerAddress(withHeaders({{"X-Real-IP", "198.51.100.7"}}), "127.0.0.1", {}), "127.0.0.1")
        << "no proxy trusted";
}

// A failed sign-in sent as the proxy forwards it: over the server's own listener, with X-Real-IP.
std::string forwardedSignIn(TestServer& server, const std::string& realIp, const std::string& authorization)
{
    const std::string body = R"({"_parameters":["VEKIL-PC-1"]})";
    // The request is written by hand so that X-Real-IP can be set; Content-Length is taken from
    // the body's byte count.
    return server.rawSend("POST /datasnap/rest/TServerMethods1/BuyukGetir HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                          "X-Real-IP: " + realIp + "\r\nAuthorization: " + authorization +
                          "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                          "\r\n\r\n" + body);
}

// A successful sign-in is recognised by the X-Session-Key header anywhere in the raw answer, not
// by its status.
bool gotKey(const std::string& rawAnswer) { return rawAnswer.find("X-Session-Key:") != std::string::npos; }

TEST(TrustedProxy, SignInThrottlingCountsTheForwardedAddress)
{
    const std::string wrong = srvtest::basicAuthorization(QStringLiteral("X"), QStringLiteral("Y"));
    // Each pass starts its own server, so failures counted in the trusting pass do not carry into
    // the other.
    for (const bool trusting : {true, false}) {
        SCOPED_TRACE(trusting ? "proxy trusted" : "proxy not trusted");
        srvtest::Options o;
        o.workstations = {{kWorkstation, 0}};
        if (trusting)
            o.trustedProxies = {"127.0.0.1"};
        TestServer server(o);
        const demo::Credentials c = demo::credentialsFor(server.store(), kWorkstation);
        const std::string right = srvtest::basicAuthorization(c.user, c.password);

        // A wrong password still answers 200. What differs is the address recorded in GIRISHATA:
        // the forwarded one when the proxy is trusted, otherwise the connection's own 127.0.0.1.
        EXPECT_EQ(statusOf(forwardedSignIn(server, "198.51.100.7", wrong)), 200);
        EXPECT_EQ(scalar(server.store(), QStringLiteral("SELECT ADRES FROM GIRISHATA")).toString(),
                  trusting ? QStringLiteral("198.51.100.7") : QStringLiteral("127.0.0.1"));
        if (!trusting)
            continue;

        // Four more failures from that dealer's address, then it is refused while another address
        // behind the same proxy still signs in.
        for (int i = 0; i < 4; ++i)
            forwardedSignIn(server, "198.51.100.7", wrong);
        EXPECT_EQ(statusOf(forwardedSignIn(server, "198.51.100.7", right)), 429);
        // A second forwarded address behind the same proxy peer is not throttled, which shows the
        // count is kept per forwarded address rather than per proxy.
        EXPECT_TRUE(gotKey(forwardedSignIn(server, "203.0.113.9", right)));
    }
}

TEST(Health, AnswersWithoutAKeyWhileTheDatabaseAnswers)
{
    srvtest::Options o;
    // Demo data is off; the health path needs neither data nor a session key.
    o.demo = false;
    TestServer server(o);
    const srvtest::Reply ok = server.get("/saglik");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, R"({"durum":"hazir"})");
    // Only GET is taken on the health path; POST gets 405.
    EXPECT_EQ(statusOf(server.rawSend("POST /saglik HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")), 405);
}

// The SQLite file's folder gone: a worker that opens its connection now cannot, and the balancer hears 503.
TEST(Health, Answers503WhenTheDatabaseCannotBeReached)
{
    if (qEnvironmentVariable("TEZVAL_TEST_ENGINE") == QLatin1String("postgresql"))
        GTEST_SKIP() << "the shared test cluster cannot be taken away from one test";
    srvtest::Options o;
    o.demo = false;
    o.threads = 1;
    TestServer server(o);
    // Deleting the server's directory removes the SQLite file's folder, so the health check cannot
    // reach the database and answers 503 with its error text.
    ASSERT_TRUE(QDir(server.directory()).removeRecursively());
    const srvtest::Reply r = server.get("/saglik");
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(r.body, R"({"error":"Veritabanına ulaşılamıyor"})");
}

} // namespace
