// The web host on its own port: the site root, unknown pages, methods it does not take, the headers
// every page carries, and the setup download.
#include "support/test_server.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string getRequest(const std::string& target, bool close = false)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + (close ? "Connection: close\r\n" : "") + "\r\n";
}

// The header block of a raw answer.
std::string headerOf(const std::string& raw) { return raw.substr(0, raw.find("\r\n\r\n") + 2); }

// Resident memory of this process (the server runs inside it), in bytes.
long long residentBytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

TEST(HttpWeb, SiteRootAndUnknownPages)
{
    srvtest::Options o;
    o.demo = false;
    srvtest::TestServer server(o);
    ASSERT_NE(server.webPort(), 0);
    ASSERT_NE(server.webPort(), server.port());

    const srvtest::Reply root = server.webGet("/");
    EXPECT_EQ(root.status, 200);
    EXPECT_NE(root.body.find("<html lang=\"tr\">"), std::string::npos);
    EXPECT_NE(root.body.find("Yedek parça"), std::string::npos) << root.body;
    EXPECT_EQ(server.webGet("/?kaynak=program").status, 200);

    EXPECT_EQ(server.webGet("/yok.html").status, 404);
    EXPECT_EQ(server.webGet("/datasnap/").status, 404); // the operations live on the other port
    srvtest::HttpConnection c(server.webPort());
    EXPECT_EQ(c.request("POST", "/", "x=1").status, 405);
    EXPECT_EQ(server.get("/").status, 404); // and the site root is not on the operations port
}

TEST(HttpWeb, EveryAnswerCarriesTheSecurityHeadersAndPagesAreNotCached)
{
    srvtest::Options o;
    o.demo = false;
    srvtest::TestServer server(o);
    struct Case {
        const char* target;
        int status;
        const char* cache;
    };
    const Case cases[] = {
        {"/", 200, "no-store"},
        {"/pelvano.html?carino=1&sube=1&firmasi=A&bakiye=10", 200, "no-store"},
        {"/formmailgonder.aspx?carino=0&kullanici=%20&id=PC", 200, "no-store"},
        {"/yok.html", 404, "no-store"},
        {"/resimgoster.ashx?id=1", 404, "no-store"}, // only a picture that is there may be kept
        {"/exe/TezvalSetup.exe", 404, "no-store"},
        {"/exe/TezvalSetup.exe.sig", 404, "no-store"},
    };
    for (const auto& c : cases) {
        srvtest::RawSocket s(server.webPort());
        ASSERT_TRUE(s.send(getRequest(c.target, true)));
        const std::string head = headerOf(s.readUntilClosed());
        EXPECT_EQ(srvtest::statusOf(head), c.status) << c.target;
        for (const std::string line : {"X-Content-Type-Options: nosniff", "X-Frame-Options: DENY",
                                       "Content-Security-Policy: frame-ancestors 'none'", "Referrer-Policy: no-referrer"})
            EXPECT_NE(head.find(line + "\r\n"), std::string::npos) << c.target << " lacks " << line << "\n" << head;
        EXPECT_NE(head.find(std::string("Cache-Control: ") + c.cache + "\r\n"), std::string::npos) << c.target << "\n" << head;
    }
}

TEST(HttpWeb, PicturesMayBeCached)
{
    srvtest::Options o; // the demo catalogue has pictures
    srvtest::TestServer server(o);
    const QVariant id = srvtest::scalar(server.store(), QStringLiteral("SELECT MIN(STOK_STOKNO) FROM STOKRESIM"));
    ASSERT_TRUE(id.isValid());
    srvtest::RawSocket s(server.webPort());
    ASSERT_TRUE(s.send(getRequest("/resimgoster.ashx?id=" + id.toString().toStdString(), true)));
    const std::string head = headerOf(s.readUntilClosed());
    EXPECT_EQ(srvtest::statusOf(head), 200);
    EXPECT_NE(head.find("Cache-Control: public, max-age=3600\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("X-Content-Type-Options: nosniff\r\n"), std::string::npos) << head;
}

TEST(HttpWeb, SetupDownloadComesFromDiskAndItsPlacesAreBounded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("TezvalSetup.exe"));
    constexpr qint64 kSize = 32 << 20;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray block(1 << 20, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = char(i % 251);
        for (qint64 written = 0; written < kSize; written += block.size())
            ASSERT_EQ(f.write(block), block.size());
    }
    srvtest::Options o;
    o.demo = false;
    o.setupFile = path;
    srvtest::TestServer server(o);

    // Four downloads from one address that read their header and nothing more.
    const long long before = residentBytes();
    ASSERT_GT(before, 0);
    std::vector<std::unique_ptr<srvtest::RawSocket>> unread;
    for (int i = 0; i < 4; ++i) {
        unread.push_back(std::make_unique<srvtest::RawSocket>(server.webPort()));
        ASSERT_TRUE(unread.back()->send(getRequest("/exe/TezvalSetup.exe")));
        const std::string head = headerOf(unread.back()->readUntil("\r\n\r\n"));
        ASSERT_EQ(srvtest::statusOf(head), 200) << head;
        EXPECT_NE(head.find("Content-Length: " + std::to_string(kSize) + "\r\n"), std::string::npos) << head;
    }
    // A file held in memory per download would have grown the process by the file's size four times.
    const long long grown = residentBytes() - before;
    EXPECT_LT(grown, kSize) << "the server grew by " << grown / 1024 << " KiB for four unread downloads";

    // That address's places are taken; another address still gets one.
    srvtest::RawSocket fifth(server.webPort());
    ASSERT_TRUE(fifth.send(getRequest("/exe/TezvalSetup.exe", true)));
    const std::string busy = fifth.readUntilClosed();
    EXPECT_EQ(srvtest::statusOf(busy), 503);
    EXPECT_NE(busy.find("Retry-After: 30\r\n"), std::string::npos) << headerOf(busy);
    srvtest::RawSocket other(server.webPort(), "127.0.0.2");
    ASSERT_TRUE(other.send(getRequest("/exe/TezvalSetup.exe", true)));
    const std::string whole = other.readUntilClosed(30s);
    ASSERT_EQ(srvtest::statusOf(whole), 200);
    const std::string body = whole.substr(whole.find("\r\n\r\n") + 4);
    ASSERT_EQ(qint64(body.size()), kSize);
    bool same = true;
    for (qint64 i = 0; i < kSize && same; i += 4093)
        same = body[std::size_t(i)] == char((i % (1 << 20)) % 251);
    EXPECT_TRUE(same) << "the bytes sent are not the file's";

    // The unread downloads end with their connections, and give their places back.
    unread.clear();
    int status = 0;
    for (int i = 0; i < 50 && status != 200; ++i) {
        srvtest::RawSocket again(server.webPort());
        again.send(getRequest("/exe/TezvalSetup.exe"));
        status = srvtest::statusOf(again.readUntil("\r\n\r\n"));
        if (status != 200)
            std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(status, 200);
}

// The signature beside the setup program is read from disk on each request, so a release replaces
// both files without a restart; without one the web host answers 404 (and no program starts that setup).
TEST(HttpWeb, SetupSignatureIsServedBesideTheSetup)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    srvtest::Options o;
    o.demo = false;
    o.setupFile = dir.filePath(QStringLiteral("TezvalSetup.exe"));
    o.setupSignatureFile = o.setupFile + QStringLiteral(".sig");
    srvtest::TestServer server(o);
    struct Case {
        const char* name;
        std::optional<QByteArray> file; // none: no signature file
        int status;
    };
    const Case cases[] = {
        {"a signature", QByteArray(64, '\x5a'), 200},
        {"a new release's", QByteArray(64, '\x01'), 200},
        {"none", std::nullopt, 404},
        {"a file far too large for one", QByteArray(5000, 'x'), 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(srvtest::placeFile(o.setupSignatureFile, c.file));
        srvtest::RawSocket s(server.webPort());
        ASSERT_TRUE(s.send(getRequest("/exe/TezvalSetup.exe.sig", true)));
        const std::string raw = s.readUntilClosed();
        const std::string head = headerOf(raw);
        ASSERT_EQ(srvtest::statusOf(head), c.status) << head;
        if (c.status != 200)
            continue;
        EXPECT_EQ(raw.substr(raw.find("\r\n\r\n") + 4), c.file->toStdString());
        EXPECT_NE(head.find("Content-Type: application/octet-stream\r\n"), std::string::npos) << head;
        EXPECT_NE(head.find("Cache-Control: no-cache\r\n"), std::string::npos) << head;
    }
    srvtest::HttpConnection c(server.webPort());
    EXPECT_EQ(c.request("POST", "/exe/TezvalSetup.exe.sig", "x").status, 405);
}

TEST(HttpWeb, OffMeansNoSecondPort)
{
    srvtest::Options o;
    o.demo = false;
    o.web = false;
    srvtest::TestServer server(o);
    EXPECT_EQ(server.webPort(), 0);
    EXPECT_EQ(server.get("/datasnap/").status, 200);
}

} // namespace
