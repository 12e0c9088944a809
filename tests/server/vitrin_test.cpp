// New-product and campaign lists over the real server: the dealer's prices as the search gives them,
// the campaign's former price, stock figures for representatives, no campaigns for account type 4.
#include "katalog_testing.h"

namespace {

using ktest::Who;

// Seeded runs seed on the store, so the products below exist for every test of this fixture.
class Vitrin : public ktest::Seeded<Vitrin> {
public: // Seeded calls it
    // 93001 sells at 100 in group VTRGRUP; 93002 lists at 90 with a campaign price of 60, as the
    // tests read it back.
    static void seed(store::Store& s)
    {
        ktest::addProducts(s, {{93001, "VTR-100", "Vitrin yeni fren kaliperi", "", 100, "VTRGRUP"},
                               {93002, "VTR-200", "Vitrin kampanyalı buji", "", 90, "", 1, 60}});
        // Y = 1 marks both products as new; the new list must show only rows with Y above 0.
        ktest::run(s, QStringLiteral("UPDATE STOK SET Y = 1 WHERE STOK_STOKNO IN (93001, 93002)"));
        const QVariant list = ktest::scalar(s, QStringLiteral("SELECT LISTENO FROM CARI WHERE CARINO = ?"), {ktest::kDealer});
        // The dealer's price list gives 93002 at 85, the former price the campaign list must show.
        ktest::run(s, QStringLiteral("INSERT INTO FIYATLISTESATIR (LISTENO, STOK_STOKNO, FIYAT) VALUES (?, 93002, 85)"), {list});
        // Discounts of 10 and then 5 percent on VTRGRUP for kDealer only.
        ktest::run(s, QStringLiteral("INSERT INTO CARIINDIRIM (CARINO, ANAGRUP, IND1, IND2, IND3, IND4) VALUES (?, 'VTRGRUP', 10, 5, 0, 0)"),
                   {ktest::kDealer});
    }

protected:
    // -1 when the product is absent, which the campaign test relies on.
    static int rowOf(const wire::Table& t, int stokno)
    {
        for (int i = 0; i < t.rowCount(); ++i)
            if (t.value(i, QStringLiteral("STOK_STOKNO")).toInt() == stokno)
                return i;
        return -1;
    }
    // The account type of a user, the second argument KampanyaliVer2 checks.
    static int typeOf(const Who& w)
    {
        return ktest::scalar(server->store(), QStringLiteral("SELECT MUSTERITIPI FROM KULLANICI WHERE SIRANO = ?"), {w.user}).toInt();
    }
};

TEST_F(Vitrin, NewProductsWithTheDealersPrices)
{
    const wire::Table t = table("YenilerVer2", {ktest::kDealer}, dealer);
    const int row = rowOf(t, 93001);
    ASSERT_GE(row, 0);
    const auto v = [&](int r, const char* c) { return t.value(r, QString::fromLatin1(c)); };
    EXPECT_DOUBLE_EQ(v(row, "FIYAT").toDouble(), 100);
    EXPECT_DOUBLE_EQ(v(row, "IND1").toDouble(), 10);
    EXPECT_DOUBLE_EQ(v(row, "IND2").toDouble(), 5);
    EXPECT_EQ(v(row, "INDIRIMYAZI").toString(), QStringLiteral("10+5"));
    // 100 less 10 % is 90, less 5 % is 85.5; the discount is 14.5, and 85.5 with 20 % tax is
    // 102.6.
    EXPECT_DOUBLE_EQ(v(row, "NETFIYAT").toDouble(), 85.5);
    EXPECT_DOUBLE_EQ(v(row, "KDVDAHIL").toDouble(), 102.6);
    EXPECT_DOUBLE_EQ(v(row, "INDIRIM").toDouble(), 14.5);
    EXPECT_DOUBLE_EQ(v(row, "KDV").toDouble(), 20);
    EXPECT_EQ(v(row, "BARKOD").toString(), QStringLiteral("VTR-100"));
    // A dealer always sees 0 stock on hand; the representative sees 7 below.
    EXPECT_DOUBLE_EQ(v(row, "KALAN").toDouble(), 0) << "stock on hand is for representatives";
    for (int i = 0; i < t.rowCount(); ++i)
        EXPECT_GT(v(i, "Y").toInt(), 0);
    // A campaign product among the new ones carries its campaign price and no rates.
    const int campaign = rowOf(t, 93002);
    ASSERT_GE(campaign, 0);
    // The campaign price 60 replaces the list price.
    EXPECT_DOUBLE_EQ(v(campaign, "FIYAT").toDouble(), 60);
    EXPECT_DOUBLE_EQ(v(campaign, "KAMPFIYAT").toDouble(), 60);

    const wire::Table his = table("YenilerVer2", {ktest::kDealer}, representative);
    EXPECT_DOUBLE_EQ(his.value(rowOf(his, 93001), QStringLiteral("KALAN")).toDouble(), 7);
    // A caller outside the dealer's scope is refused.
    EXPECT_EQ(call("YenilerVer2", {ktest::kDealer}, stranger).status, 403);
}

TEST_F(Vitrin, CampaignProductsWithTheirFormerPrice)
{
    // The account type sent is the dealer's own.
    const wire::Table t = table("KampanyaliVer2", {ktest::kDealer, typeOf(dealer)}, dealer);
    ASSERT_GT(t.rowCount(), 0);
    for (int i = 0; i < t.rowCount(); ++i)
        EXPECT_GT(t.value(i, QStringLiteral("K")).toInt(), 0);
    const int row = rowOf(t, 93002);
    ASSERT_GE(row, 0);
    EXPECT_DOUBLE_EQ(t.value(row, QStringLiteral("FIYAT")).toDouble(), 60);
    EXPECT_DOUBLE_EQ(t.value(row, QStringLiteral("ESKIFIYAT")).toDouble(), 85) << "the dealer's list price";
    EXPECT_EQ(t.value(row, QStringLiteral("INDIRIMYAZI")).toString(), QStringLiteral("0"));
    // 60 with 20 % tax is 72.
    EXPECT_DOUBLE_EQ(t.value(row, QStringLiteral("KDVDAHIL")).toDouble(), 72);
    // A product without a campaign is absent from this list.
    EXPECT_EQ(rowOf(t, 93001), -1);

    // The account type sent must be the caller's own; type 4 is shown no campaigns.
    EXPECT_EQ(call("KampanyaliVer2", {ktest::kDealer, typeOf(dealer) == 3 ? 4 : 3}, dealer).status, 403);
    store::Store& s = server->store();
    // The first active user of account type 4, in SIRANO order.
    QSqlQuery q = store::exec(s.db(), QStringLiteral("SELECT SIRANO, CARINO FROM KULLANICI WHERE MUSTERITIPI = 4 AND AKTIF = 1 ORDER BY SIRANO"));
    ASSERT_TRUE(q.next());
    const int user = q.value(0).toInt(), account = q.value(1).toInt();
    // Releases the query before the store is written.
    q.finish();
    // Binds a new workstation to that user so the user can sign in there.
    ktest::run(s, QStringLiteral("INSERT INTO BILGISAYAR (BILGISAYARID, KULLANICINO, ADI, KAYITTARIHI) VALUES ('WS-VITRIN-4', ?, 'TEST', '2026-01-01')"),
               {user});
    const demo::Credentials c = demo::credentialsFor(s, QStringLiteral("WS-VITRIN-4"));
    // Signs in through BuyukGetir with that workstation's demo credentials as Basic authorization
    // and keeps the session key.
    const Who four{user, account, server->buyukGetir(QStringLiteral("WS-VITRIN-4"), srvtest::basicAuthorization(c.user, c.password)).sessionKey};
    ASSERT_EQ(four.key.size(), 64u);
    const wire::Table none = table("KampanyaliVer2", {account, 4}, four);
    // Type 4 gets an empty list with the same columns, not a refusal.
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_EQ(none.columnCount(), t.columnCount());
}

} // namespace
