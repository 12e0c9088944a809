// The web host's request form: the page for an unknown workstation, and what a posted form keeps.
#include "support/test_server.h"

#include "mail/limits.h"
#include "mail/outbox.h"
#include "store/store.h"

#include <QSqlQuery>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Percent-encodes the string as UTF-8 with QUrl::toPercentEncoding. Everything except letters,
// digits and -._~ becomes a %XX escape, so quotes, angle brackets, spaces and Turkish letters
// travel intact in a query string or form body.
std::string encoded(const QString& s) { return QUrl::toPercentEncoding(s).toStdString(); }

// An id carrying markup must come back on the page only as HTML entities. Here carino=0 and
// kullanici=%20 (a single space) stand for a caller who is not signed in.
TEST(RequestForm, PageCarriesTheWorkstationEscaped)
{
    srvtest::Options o;
    o.demo = false;
    srvtest::TestServer server(o);
    // The server decodes the id to AB"><script>x</script>. The page must show that inside the
    // hidden field's value attribute, with the quote and the brackets turned into entities.
    const auto r = server.webGet("/formmailgonder.aspx?carino=0&kullanici=%20&id=" + encoded(QStringLiteral("AB\"><script>x</script>")));
    ASSERT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("İstek Formu"), std::string::npos);
    EXPECT_NE(r.body.find("name=\"id\" value=\"AB&quot;&gt;&lt;script&gt;x&lt;/script&gt;\""), std::string::npos) << r.body;
    // The body must hold no raw <script> at all, so the id cannot close the attribute and open a
    // tag. This also requires the page itself to carry no script tag.
    EXPECT_EQ(r.body.find("<script>"), std::string::npos);
}

TEST(RequestForm, PostedFormIsKeptAsARequest)
{
    srvtest::Options o;
    o.demo = false;
    srvtest::TestServer server(o);
    srvtest::HttpConnection web(server.webPort());
    ASSERT_TRUE(web.isOpen());
    // In a form body + decodes to a space, so kullanici is a space and TELEFON comes back with
    // spaces, while %2B is a literal plus. KONU is 2000 x's and must be stored whole.
    const std::string body = "id=PC-77&kullanici=+&carino=0&FIRMAADI=" + encoded(QStringLiteral("Şahin Oto Ltd.")) +
                             "&TELEFON=0332+111+22+33&YETKILI=A%2BB&KONU=" + std::string(2000, 'x');
    const auto r = web.request("POST", "/formmailgonder.aspx", body);
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_NE(r.body.find("İsteğiniz alındı"), std::string::npos);

    QSqlQuery q(server.store().db());
    // Columns are read by position, from 0 (TUR) through 7 (ADRES). ADRES holds the client's
    // address, the loopback here because the connection is local.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT TUR, BILGISAYARID, FIRMAADI, TELEFON, KONU, YETKILI, DURUM, ADRES FROM ISTEK")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("PC-77"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Şahin Oto Ltd."));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("0332 111 22 33"));
    EXPECT_EQ(q.value(4).toString(), QString::fromStdString(std::string(2000, 'x')));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("A+B")) << "an encoded plus stays a plus";
    EXPECT_EQ(q.value(6).toInt(), int(mail::Review)) << "nobody signed in: it waits for the wholesaler";
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("127.0.0.1"));
    // Exactly one row was stored for the one post.
    EXPECT_FALSE(q.next());

    // Methods other than GET and POST on the form path get 405.
    EXPECT_EQ(web.request("DELETE", "/formmailgonder.aspx").status, 405);
}

// What nobody signed in may leave: values within their lengths, a few requests per address, and none
// of them mailed before the operator lets it go.
TEST(RequestForm, AnonymousPostsAreLimitedAndWaitForReview)
{
    srvtest::Options o;
    o.demo = false;
    srvtest::TestServer server(o);
    store::Store& s = server.store();
    srvtest::HttpConnection web(server.webPort());
    ASSERT_TRUE(web.isOpen());
    // Runs a fresh query on each call, so it counts the rows stored up to that moment.
    const auto count = [&] { return srvtest::scalar(s, QStringLiteral("SELECT COUNT(*) FROM ISTEK")).toInt(); };

    // A FIRMAADI one character over mail::kFieldLength is refused with 400 and nothing is stored.
    // The expected message names 250, so this test assumes kFieldLength is 250.
    const auto tooLong = web.request("POST", "/formmailgonder.aspx", "id=PC-1&FIRMAADI=" + std::string(mail::kFieldLength + 1, 'x'));
    EXPECT_EQ(tooLong.status, 400);
    EXPECT_NE(tooLong.body.find("Firma adı en çok 250 karakter olabilir."), std::string::npos) << tooLong.body;
    EXPECT_EQ(count(), 0);

    for (int i = 0; i < mail::kFormRequestsPerAddress; ++i)
        EXPECT_EQ(web.request("POST", "/formmailgonder.aspx", "id=PC-" + std::to_string(i) + "&FIRMAADI=Oto").status, 200) << i;
    const auto beyond = web.request("POST", "/formmailgonder.aspx", "id=PC-X&FIRMAADI=Oto");
    EXPECT_EQ(beyond.status, 429);
    EXPECT_NE(beyond.body.find("Lütfen 60 dakika sonra tekrar deneyiniz."), std::string::npos) << beyond.body;
    EXPECT_EQ(count(), mail::kFormRequestsPerAddress);

    // Held for review: the relay does not see them until the operator releases one.
    EXPECT_NE(mail::listing(s).find("incelemede"), std::string::npos);
    // The relay points at port 1 on the loopback with a five-second timeout. relayDue returning 0
    // here shows that rows held for review are not attempted at all.
    mail::RelaySettings unreachable;
    unreachable.url = QStringLiteral("smtp://127.0.0.1:1");
    unreachable.from = unreachable.to = QStringLiteral("b2b@toptanci.example");
    unreachable.timeout = std::chrono::seconds(5);
    mail::Outbox outbox(s, unreachable, {});
    EXPECT_EQ(outbox.relayDue(), 0);
    // The lowest SIRANO is the first request stored.
    const int first = srvtest::scalar(s, QStringLiteral("SELECT MIN(SIRANO) FROM ISTEK")).toInt();
    mail::releaseRequest(s, first);
    EXPECT_EQ(srvtest::scalar(s, QStringLiteral("SELECT DURUM FROM ISTEK WHERE SIRANO = ?"), {first}).toInt(), int(mail::Waiting));
    EXPECT_EQ(outbox.relayDue(), 1) << "the released one is tried";
    // Releasing is allowed only from review: a row already moved to Waiting, or a number with no
    // row, throws StoreError.
    EXPECT_THROW(mail::releaseRequest(s, first), store::StoreError) << "released once";
    EXPECT_THROW(mail::releaseRequest(s, first + 1000), store::StoreError);
}

// A %00 decodes to a NUL character inside FIRMAADI. It is refused with 400 and a readable message,
// the reply must not echo the SQL text, and no row is stored.
TEST(RequestForm, TextTheDatabaseRefusesIsTurnedAwayBeforeItIsStored)
{
    srvtest::Options o;
    o.demo = false;
    srvtest::TestServer server(o);
    srvtest::HttpConnection web(server.webPort());
    const auto r = web.request("POST", "/formmailgonder.aspx", "id=PC-78&kullanici=+&carino=0&FIRMAADI=Oto%00Ltd&KONU=x");
    EXPECT_EQ(r.status, 400);
    EXPECT_NE(r.body.find("izin verilmeyen bir karakter"), std::string::npos) << r.body;
    EXPECT_EQ(r.body.find("INSERT"), std::string::npos) << r.body;
    EXPECT_EQ(srvtest::scalar(server.store(), QStringLiteral("SELECT COUNT(*) FROM ISTEK")).toInt(), 0);
}

} // namespace
