// The demo pages standing in for outside sites: what the program sends arrives decoded and escaped,
// nothing is paid, and a tracking address built from a stored pattern shows its company and number.
#include "support/test_server.h"

#include "demo/demo.h"
#include "http/options.h"
#include "kargotakip.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(WebOdeme, ShowsTheDecodedValuesEscapedAndTakesNoPayment)
{
    srvtest::Options o;
    o.demo = false;
    srvtest::TestServer server(o);
    // What the program sends: UTF-8 percent-encoded values.
    const srvtest::Reply r = server.webGet(
        "/pelvano.html?carino=1501&sube=MERKEZ&firmasi=%C3%96z%20G%C3%BCne%C5%9F%20%26%20O%C4%9Fullar%C4%B1%20%3Cb%3E"
        "&bakiye=12.345%2C67%20TL%20%28B%29");
    ASSERT_EQ(r.status, 200);
    const QString page = QString::fromStdString(r.body);
    EXPECT_TRUE(page.contains(QStringLiteral("<td id=\"carino\">1501</td>"))) << r.body;
    EXPECT_TRUE(page.contains(QStringLiteral("<td id=\"sube\">MERKEZ</td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<td id=\"firmasi\">Öz Güneş &amp; Oğulları &lt;b&gt;</td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<td id=\"bakiye\">12.345,67 TL (B)</td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("ödeme almaz")));
    EXPECT_FALSE(page.contains(QStringLiteral("<form method=\"post\"")));

    // Without values the page still answers, empty; it takes no posted payment.
    EXPECT_EQ(server.webGet("/pelvano.html").status, 200);
    srvtest::HttpConnection c(server.webPort());
    EXPECT_EQ(c.request("POST", "/pelvano.html", "kart=1").status, 405);
}

// The demo's patterns point at the web host's tracking page; the number goes in encoded and comes out
// as it was, escaped.
TEST(WebOdeme, TheTrackingPageShowsTheCompanyAndTheNumber)
{
    srvtest::Options o;
    o.demo = false;
    srvtest::TestServer server(o);
    demo::Options d;
    d.webAddress = srv::webAddress({"127.0.0.1", server.webPort()});
    ASSERT_TRUE(demo::fill(server.store(), d));
    const QString pattern =
        srvtest::scalar(server.store(), QStringLiteral("SELECT TAKIPADRESI FROM KARGOFIRMA WHERE SIRANO = 2")).toString();
    const QString address = kargo::TakipAdresi(pattern, QStringLiteral("AB 12/3&<x>"));
    const QString prefix = d.webAddress.chopped(1);
    ASSERT_TRUE(address.startsWith(prefix)) << address.toStdString();
    const srvtest::Reply r = server.webGet(address.mid(prefix.size()).toStdString());
    ASSERT_EQ(r.status, 200);
    const QString page = QString::fromStdString(r.body);
    const QString company =
        srvtest::scalar(server.store(), QStringLiteral("SELECT ADI FROM KARGOFIRMA WHERE SIRANO = 2")).toString();
    EXPECT_TRUE(page.contains(QStringLiteral("<td id=\"firma\">%1</td>").arg(company))) << r.body;
    EXPECT_TRUE(page.contains(QStringLiteral("<td id=\"no\">AB 12/3&amp;&lt;x&gt;</td>"))) << r.body;
    srvtest::HttpConnection c(server.webPort());
    EXPECT_EQ(c.request("POST", "/kargotakip.html", "no=1").status, 405);
}

} // namespace
