// Orders over the real server: the confirmation's choices, the selected basket lines becoming one
// order, refusals that leave the basket as it was, one order from the repeated sends of one
// confirmation, and the order lists with other dealers' orders answering as missing ones.
#include "katalog_testing.h"

#include "admin/komutlar.h"
#include "http/options.h"
#include "tutar.h"

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using ktest::Who;

class Siparis : public ktest::Server {
protected:
    static void SetUpTestSuite()
    {
        workerThreads = 8;
        ktest::Server::SetUpTestSuite();
        if (!server)
            return;
        ktest::addProducts(server->store(), {{91001, "SPR-100", "Sipariş fren balatası", "", 250},
                                             {91002, "SPR-200", "Sipariş fren diski", "", 80},
                                             {91003, "SPR-300", "Sipariş yağ filtresi", "", 35.5}});
    }

    static int integer(const srvtest::Reply& r) { return result(r).integer(0); }
    static bool send(const Who& who, int account, int teslim, int kargo, int firma, const QString& note)
    {
        return result(sendReply(who, account, teslim, kargo, firma, note)).boolean(0);
    }
    static srvtest::Reply sendReply(const Who& who, int account, int teslim, int kargo, int firma, const QString& note,
                                    const std::string& sendKey = {})
    {
        srvtest::Headers headers;
        if (!sendKey.empty())
            headers.emplace_back("Idempotency-Key", sendKey);
        return server->post("SiparisKaydet",
                            srvtest::parameters({ktest::session(who, account), account, teslim, kargo, note, who.user, firma}),
                            who.key, headers);
    }
    // An emptied basket of the account with these products in it, all selected.
    static void basket(const Who& who, int account, const std::vector<std::pair<int, double>>& lines)
    {
        ASSERT_EQ(integer(call("SepetHepsiniSil", {ktest::session(who, account)}, who)), 1);
        for (const auto& [stokno, miktar] : lines)
            ASSERT_EQ(integer(call("SepetEkle2", {ktest::session(who, account), account, stokno, QString(), QString(), miktar,
                                                  20.0, 0.0, 0.0, who.user, 0, 0.0, 0.0, 0.0},
                                   who)),
                      1);
    }
    static int count(const QString& sql, const QVariantList& values = {})
    {
        return ktest::scalar(server->store(), sql, values).toInt();
    }
    static int orders(int account) { return count(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE CARINO = ?"), {account}); }
    static int lastOrder(int account)
    {
        return count(QStringLiteral("SELECT MAX(IDNO) FROM SIPARIS WHERE CARINO = ?"), {account});
    }
    static int selected(int account)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ? AND SEC = 1"), {account});
    }
    static double ordered(int stokno)
    {
        return ktest::scalar(server->store(), QStringLiteral("SELECT ALINANSIPARIS FROM STOK WHERE STOK_STOKNO = ?"), {stokno})
            .toDouble();
    }
};

// The delivery kinds and cargo types as (number, name) rows in the wholesaler's order; a cargo type's
// companies with their warnings, one for a type with a single company and none for a type without.
TEST_F(Siparis, ChoicesOfTheConfirmation)
{
    for (const char* op : {"TeslimVer", "KargoVer"}) {
        const wire::Table t = table(op, {}, dealer);
        ASSERT_GE(t.columnCount(), 2) << op;
        EXPECT_EQ(t.columns()[0].type, wire::Type::Integer) << op;
        EXPECT_EQ(t.columns()[1].type, wire::Type::Text) << op;
        EXPECT_GE(t.rowCount(), 3) << op;
        for (int i = 0; i < t.rowCount(); ++i)
            EXPECT_FALSE(t.value(i, t.columns()[1].name).toString().isEmpty()) << op;
    }
    const wire::Table types = table("KargoVer", {}, dealer);
    int one = 0, none = 0;
    for (int i = 0; i < types.rowCount(); ++i) {
        const int type = types.value(i, QStringLiteral("KARGOTURNO")).toInt();
        const wire::Table firms = table("KargolarVer", {type}, dealer);
        for (const char* column : {"ADI", "SIRANO", "UYARI"})
            EXPECT_GE(firms.columnIndex(QString::fromLatin1(column)), 0) << column;
        if (firms.rowCount() == 1) {
            ++one;
            EXPECT_FALSE(firms.value(0, QStringLiteral("UYARI")).toString().isEmpty());
        }
        none += firms.rowCount() == 0;
    }
    EXPECT_GE(one, 1);
    EXPECT_GE(none, 1);
    EXPECT_EQ(table("KargolarVer", {999}, dealer).rowCount(), 0);
}

// The selected lines become one order with the server's totals and leave the basket; the others stay.
// The lists show it to its dealer and answer another dealer as if there were no such order.
TEST_F(Siparis, SelectedLinesBecomeOneOrder)
{
    basket(dealer, ktest::kDealer, {{91001, 2}, {91002, 3}, {91003, 1}});
    const int kept = count(QStringLiteral("SELECT SIRANO FROM SEPET WHERE CARINO = ? AND STOKNO = 91003"), {ktest::kDealer});
    ASSERT_EQ(call("SepetSecimGuncelle", {kept, 0}, dealer).status, 200);
    const double before = ordered(91002);
    const int orderCount = orders(ktest::kDealer);

    ASSERT_TRUE(send(dealer, ktest::kDealer, 2, 1, 2, QStringLiteral("Öğleden önce lütfen")));
    ASSERT_EQ(orders(ktest::kDealer), orderCount + 1);
    const int idno = lastOrder(ktest::kDealer);
    EXPECT_EQ(selected(ktest::kDealer), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {ktest::kDealer}), 1) << "the unselected line stays";
    EXPECT_DOUBLE_EQ(ordered(91002), before + 3);

    // Lines: the basket's amounts, all of it open. Totals: the lines' summed as the client sums them.
    const wire::Table lines = table("SiparisAyrintisi2", {ktest::kDealer, idno}, dealer);
    ASSERT_EQ(lines.rowCount(), 2);
    double tutar = 0, net = 0;
    for (int i = 0; i < lines.rowCount(); ++i) {
        const auto v = [&](const char* c) { return lines.value(i, QString::fromLatin1(c)); };
        EXPECT_EQ(v("IDNO").toInt(), idno);
        EXPECT_EQ(v("SIPARISNO").toInt(), idno);
        EXPECT_DOUBLE_EQ(v("KALAN").toDouble(), v("MIKTAR").toDouble());
        EXPECT_DOUBLE_EQ(v("TESLIMEDILEN").toDouble(), 0);
        EXPECT_EQ(v("TESLIM").toString(), QStringLiteral("Kargo ile Gönderim"));
        EXPECT_EQ(v("KARGO").toString(), QStringLiteral("Anlaşmalı Kargo"));
        EXPECT_TRUE(v("ELDEKI").toString().isEmpty()) << "stock on hand is for representatives";
        EXPECT_GT(v("STOKHAR_NO").toInt(), 0);
        tutar += v("TUTAR").toDouble();
        net += v("NETTUTAR").toDouble();
    }
    EXPECT_EQ(lines.value(0, QStringLiteral("STOK_STOKNO")).toInt(), 91001);
    EXPECT_DOUBLE_EQ(lines.value(0, QStringLiteral("TUTAR")).toDouble(), 500);

    const wire::Table list = table("OncekiSiparisler", {ktest::kDealer}, dealer);
    ASSERT_GT(list.rowCount(), 0);
    EXPECT_EQ(list.value(0, QStringLiteral("IDNO")).toInt(), idno) << "newest first";
    EXPECT_EQ(list.value(0, QStringLiteral("DURUM")).toString(), QStringLiteral("Alındı"));
    EXPECT_EQ(list.value(0, QStringLiteral("KARGOADI")).toString(), QStringLiteral("Martı Ekspres"));
    EXPECT_EQ(list.value(0, QStringLiteral("VERENINNOTU")).toString(), QStringLiteral("Öğleden önce lütfen"));
    EXPECT_NEAR(list.value(0, QStringLiteral("TUTAR")).toDouble(), tutar, 0.005);
    EXPECT_NEAR(list.value(0, QStringLiteral("NETTUTAR")).toDouble(), net, 0.005);
    EXPECT_EQ(list.value(0, QStringLiteral("VEREN")).toString(),
              ktest::scalar(server->store(), QStringLiteral("SELECT KULLANICIADI FROM KULLANICI WHERE SIRANO = ?"), {dealer.user})
                  .toString());

    const auto footer = [&](const Who& who) {
        return result(call("SiparisAytintisiDip", {0, idno}, who)).record<TSiparisDipAyrinti>(0);
    };
    const std::shared_ptr<TSiparisDipAyrinti> mine = footer(dealer);
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->FDurumu, QStringLiteral("Alındı"));
    EXPECT_EQ(mine->FTeslimCinsi, QStringLiteral("Kargo ile Gönderim"));
    EXPECT_EQ(mine->FKargoCinsi, QStringLiteral("Anlaşmalı Kargo"));
    EXPECT_EQ(mine->FKargo, QStringLiteral("Martı Ekspres"));
    EXPECT_EQ(mine->FSizinMesaj, QStringLiteral("Öğleden önce lütfen"));
    EXPECT_EQ(footer(representative)->FKargo, QStringLiteral("Martı Ekspres")) << "the dealer's representative";

    // Another dealer's calls for the order find nothing.
    const std::shared_ptr<TSiparisDipAyrinti> theirs = footer(stranger);
    ASSERT_TRUE(theirs);
    EXPECT_TRUE(theirs->FDurumu.isEmpty() && theirs->FKargo.isEmpty() && theirs->FSizinMesaj.isEmpty());
    EXPECT_EQ(table("SiparisAyrintisi2", {ktest::kStranger, idno}, stranger).rowCount(), 0);
    EXPECT_EQ(sendReply(stranger, ktest::kDealer, 2, 1, 2, QString()).status, 403);

    // All ordered lines, or those of one product.
    const wire::Table all = table("TumSiparislerVer", {ktest::kDealer, 0}, dealer);
    EXPECT_EQ(all.rowCount(), count(QStringLiteral("SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO "
                                                   "WHERE O.CARINO = ?"),
                                    {ktest::kDealer}));
    const wire::Table one = table("TumSiparislerVer", {ktest::kDealer, 91002}, representative);
    ASSERT_EQ(one.rowCount(), 1);
    EXPECT_EQ(one.value(0, QStringLiteral("ELDEKI")).toString(), QStringLiteral("7")) << "representatives see the stock";
}

// A shipped order shows the company that carried it, its tracking number and that company's tracking
// address pattern, in the order list and the footer; an order not yet shipped shows them empty, and
// another dealer's footer stays empty. The pattern is set by the administrative command, which refuses
// a company that does not exist.
TEST_F(Siparis, AShippedOrderCarriesItsTrackingNumber)
{
    basket(dealer, ktest::kDealer, {{91002, 1}});
    ASSERT_TRUE(send(dealer, ktest::kDealer, 2, 1, 1, QString()));
    const int idno = lastOrder(ktest::kDealer);
    const auto row = [&] {
        const wire::Table list = table("OncekiSiparisler", {ktest::kDealer}, dealer);
        for (int i = 0; i < list.rowCount(); ++i)
            if (list.value(i, QStringLiteral("IDNO")).toInt() == idno)
                return std::array{list.value(i, QStringLiteral("SEVKKARGO")).toString(),
                                  list.value(i, QStringLiteral("KARGOTAKIPNO")).toString(),
                                  list.value(i, QStringLiteral("KARGOTAKIPADRESI")).toString()};
        ADD_FAILURE() << "order " << idno << " not listed";
        return std::array<QString, 3>{};
    };
    const auto footer = [&](const Who& who) {
        const std::shared_ptr<TSiparisDipAyrinti> f =
            result(call("SiparisAytintisiDip", {0, idno}, who)).record<TSiparisDipAyrinti>(0);
        return f ? std::array{f->FSevkKargo, f->FKargoTakipNo, f->FKargoTakipAdresi} : std::array<QString, 3>{};
    };
    const std::array<QString, 3> none{};
    EXPECT_EQ(row(), none);
    EXPECT_EQ(footer(dealer), none);

    const std::string pattern = "https://kargo.example/sorgu?firma=3&no={takipno}";
    store::Store& s = server->store();
    EXPECT_EQ(admin::runCommands(s, srv::parseCommandLine({"--kargo-takip-adresi", "3", pattern})), 0);
    EXPECT_EQ(admin::runCommands(s, srv::parseCommandLine({"--kargo-takip-adresi", "999", pattern})), 1);
    ktest::run(s, QStringLiteral("UPDATE SIPARIS SET DURUM = 6, SEVKKARGOFIRMANO = 3, KARGOTAKIPNO = 'KRY-1234 56' WHERE IDNO = ?"),
               {idno});
    const std::array<QString, 3> shipped{ktest::scalar(s, QStringLiteral("SELECT ADI FROM KARGOFIRMA WHERE SIRANO = 3")).toString(),
                                         QStringLiteral("KRY-1234 56"), QString::fromStdString(pattern)};
    EXPECT_FALSE(shipped[0].isEmpty());
    EXPECT_EQ(row(), shipped);
    EXPECT_EQ(footer(dealer), shipped);
    EXPECT_EQ(footer(representative), shipped);
    EXPECT_EQ(footer(stranger), none);
}

// An order's header is the total of its lines as the order details and the balances show them (the
// amount rule's running sums, the lines' own VAT), for lines a representative priced awkwardly and a
// product at another VAT rate.
TEST_F(Siparis, TheHeaderIsTheTotalOfItsLinesAsTheWindowsShowThem)
{
    ktest::run(server->store(), QStringLiteral("UPDATE STOK SET KDV = 10 WHERE STOK_STOKNO = 91003"));
    ASSERT_EQ(integer(call("SepetHepsiniSil", {ktest::session(representative, ktest::kDealer)}, representative)), 1);
    const struct {
        int stokno;
        double miktar, fiyat, ind1, ind2;
    } lines[] = {{91001, 1, 47.9, 25, 0}, {91002, 3, 12.7, 15, 0}, {91003, 9, 1.15, 10, 0}, {91001, 7, 19.99, 33.333, 2.5}};
    for (const auto& l : lines)
        ASSERT_EQ(integer(call("SepetEkle2", {ktest::session(representative, ktest::kDealer), ktest::kDealer, l.stokno, QString(),
                                              QString(), l.miktar, 20.0, l.fiyat, l.ind1, representative.user, 0, l.ind2, 0.0, 0.0},
                               representative)),
                  1);
    ASSERT_TRUE(send(representative, ktest::kDealer, 2, 1, 2, QStringLiteral("Tutar denemesi")));
    const int idno = lastOrder(ktest::kDealer);

    const wire::Table details = table("SiparisAyrintisi2", {ktest::kDealer, idno}, dealer);
    ASSERT_EQ(details.rowCount(), 4);
    para::Toplayici shown;
    for (int i = 0; i < details.rowCount(); ++i)
        shown.ekle(details.value(i, QStringLiteral("TUTAR")).toDouble(), details.value(i, QStringLiteral("INDIRIMTUTAR")).toDouble(),
                   details.value(i, QStringLiteral("VERGITUTARI")).toDouble());
    const para::Toplamlar t = shown.sonuc();
    const wire::Table list = table("OncekiSiparisler", {ktest::kDealer}, dealer);
    ASSERT_EQ(list.value(0, QStringLiteral("IDNO")).toInt(), idno);
    EXPECT_EQ(list.value(0, QStringLiteral("TUTAR")).toDouble(), t.toplam);
    EXPECT_EQ(list.value(0, QStringLiteral("NETTUTAR")).toDouble(), t.net);
    EXPECT_EQ(list.value(0, QStringLiteral("VERGI")).toDouble(), t.vergi);
    // What the details said before: a fixed 20 % of the net, which the line at 10 % makes wrong.
    EXPECT_NE(para::Yuvarla(t.net * 1.2) - t.net, t.vergi);
    EXPECT_EQ(call("OncekiSiparisler", {ktest::kDealer}, stranger).status, 403);
    ktest::run(server->store(), QStringLiteral("UPDATE STOK SET KDV = 20 WHERE STOK_STOKNO = 91003"));
}

// A send that cannot become an order answers false and leaves the basket as it was.
TEST_F(Siparis, RefusedSendsLeaveTheBasket)
{
    basket(dealer, ktest::kDealer, {{91001, 1}, {91002, 1}});
    const int orderCount = orders(ktest::kDealer);
    struct Case {
        const char* what;
        int teslim, kargo, firma;
    };
    const Case cases[] = {
        {"company of another cargo type", 2, 1, 4},
        {"cargo type without companies", 2, 4, 1},
        {"missing company", 2, 1, 999},
        {"missing delivery kind", 99, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(send(dealer, ktest::kDealer, c.teslim, c.kargo, c.firma, QStringLiteral("Ret"))) << c.what;
    const srvtest::Reply tooLong = sendReply(dealer, ktest::kDealer, 2, 1, 1, QString(2001, u'x'));
    EXPECT_EQ(tooLong.status, 400);
    EXPECT_FALSE(wire::errorText(tooLong.body).isEmpty());
    EXPECT_EQ(orders(ktest::kDealer), orderCount);
    EXPECT_EQ(selected(ktest::kDealer), 2);

    // Nothing selected: false, also right after an order with the same choices (the next test).
    for (int sirano : {count(QStringLiteral("SELECT MIN(SIRANO) FROM SEPET WHERE CARINO = ?"), {ktest::kDealer}),
                       count(QStringLiteral("SELECT MAX(SIRANO) FROM SEPET WHERE CARINO = ?"), {ktest::kDealer})})
        ASSERT_EQ(call("SepetSecimGuncelle", {sirano, 0}, dealer).status, 200);
    EXPECT_FALSE(send(dealer, ktest::kDealer, 1, 3, 6, QStringLiteral("Seçimsiz")));
    EXPECT_EQ(orders(ktest::kDealer), orderCount);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SEPET WHERE CARINO = ?"), {ktest::kDealer}), 2);
}

// Eight sends of one confirmation at the same moment, as its retries after lost answers: one order
// with every selected line, and every sender told that the order went. The same key later is still
// that order, whatever is selected by then; a send without a key that finds nothing selected is
// refused, however like the last order it is.
TEST_F(Siparis, RepeatsOfOneConfirmationMakeOneOrder)
{
    basket(dealer, ktest::kDealer, {{91001, 1}, {91002, 2}, {91003, 4}});
    const int orderCount = orders(ktest::kDealer);
    const std::string body = srvtest::parameters({ktest::session(dealer, ktest::kDealer), ktest::kDealer, 3, 3,
                                          QStringLiteral("Aynı anda"), dealer.user, 6});
    const srvtest::Headers once{{"Idempotency-Key", "3f9c2a4e-7d1b-4c55-9e0a-12ab34cd56ef"}};
    constexpr int kSenders = 8;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<srvtest::Reply> replies(kSenders);
    std::vector<std::thread> senders;
    for (int i = 0; i < kSenders; ++i)
        senders.emplace_back([&, i] {
            srvtest::HttpConnection c(server->port());
            ++ready;
            while (!go)
                std::this_thread::yield();
            replies[std::size_t(i)] = c.post("SiparisKaydet", body, dealer.key, once);
        });
    while (ready < kSenders)
        std::this_thread::yield();
    go = true;
    for (std::thread& t : senders)
        t.join();

    for (const srvtest::Reply& r : replies)
        EXPECT_TRUE(result(r).boolean(0)) << r.body;
    ASSERT_EQ(orders(ktest::kDealer), orderCount + 1);
    const int idno = lastOrder(ktest::kDealer);
    EXPECT_EQ(selected(ktest::kDealer), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SIPARISSATIR WHERE IDNO = ?"), {idno}), 3);

    // The same choices again without a key: nothing is selected, so nothing was sent.
    EXPECT_FALSE(result(server->post("SiparisKaydet", body, dealer.key)).boolean(0));
    // A late repeat of the key while new lines are selected: the order it made, and the lines stay.
    basket(dealer, ktest::kDealer, {{91002, 1}});
    EXPECT_TRUE(result(server->post("SiparisKaydet", body, dealer.key, once)).boolean(0));
    EXPECT_EQ(orders(ktest::kDealer), orderCount + 1);
    EXPECT_EQ(selected(ktest::kDealer), 1);
    // A new confirmation (a new key, or none) is a new order.
    EXPECT_TRUE(send(dealer, ktest::kDealer, 3, 3, 6, QStringLiteral("Aynı anda")));
    EXPECT_EQ(orders(ktest::kDealer), orderCount + 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SIPARIS WHERE GONDERIMANAHTARI IS NOT NULL AND CARINO = ?"),
                    {ktest::kDealer}),
              1);

    // A key belongs to its account: another dealer may not send with it for this one, and his own
    // send with the same text is his own order.
    basket(stranger, ktest::kStranger, {{91003, 1}});
    EXPECT_EQ(sendReply(stranger, ktest::kDealer, 3, 3, 6, QString(), once[0].second).status, 403);
    const int theirs = orders(ktest::kStranger);
    EXPECT_TRUE(result(sendReply(stranger, ktest::kStranger, 3, 3, 6, QString(), once[0].second)).boolean(0));
    EXPECT_EQ(orders(ktest::kStranger), theirs + 1);
    EXPECT_EQ(orders(ktest::kDealer), orderCount + 2);

    // A key no client of ours makes is refused before anything is read.
    basket(dealer, ktest::kDealer, {{91001, 1}});
    for (const std::string& bad : {std::string(129, 'k'), std::string("iki kelime")}) {
        const srvtest::Reply r = sendReply(dealer, ktest::kDealer, 3, 3, 6, QString(), bad);
        EXPECT_EQ(r.status, 400) << bad;
        EXPECT_FALSE(wire::errorText(r.body).isEmpty());
    }
    EXPECT_EQ(orders(ktest::kDealer), orderCount + 2);
    EXPECT_EQ(selected(ktest::kDealer), 1);
}

// On PostgreSQL a send takes the account's row lock before it reads the basket, so it waits for
// whoever holds that row: every change of the dealer's basket.
TEST_F(Siparis, ASendWaitsForTheAccountsRowLock)
{
    if (testdb::chosenEngine() != testdb::Engine::Postgresql)
        GTEST_SKIP() << "row locks are PostgreSQL's; on SQLite the write transaction holds the whole file";
    basket(dealer, ktest::kDealer, {{91003, 2}});
    const int orderCount = orders(ktest::kDealer);
    const std::string body = srvtest::parameters({ktest::session(dealer, ktest::kDealer), ktest::kDealer, 1, 2, QStringLiteral("Kilit"),
                                          dealer.user, 4});
    // A plain transaction of the test's own locks the row as the basket's changes do.
    QSqlDatabase db = server->store().db();
    ASSERT_TRUE(db.transaction());
    store::exec(db, QStringLiteral("SELECT CARINO FROM CARI WHERE CARINO = %1 FOR NO KEY UPDATE").arg(ktest::kDealer));
    srvtest::Reply reply;
    std::thread sender([&] { reply = server->post("SiparisKaydet", body, dealer.key); });
    bool waiting = false;
    for (int i = 0; i < 200 && !waiting; ++i) {
        store::exec(db, QStringLiteral("SELECT pg_stat_clear_snapshot()"));
        QSqlQuery q = store::exec(db, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                                     "AND wait_event_type = 'Lock' AND wait_event IN ('transactionid', 'tuple')"));
        waiting = q.next() && q.value(0).toInt() > 0;
        q.finish();
        if (!waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const int whileHeld = orders(ktest::kDealer);
    db.commit();
    sender.join();
    EXPECT_TRUE(waiting) << "the send never waited for the account's row";
    EXPECT_EQ(whileHeld, orderCount);
    EXPECT_TRUE(result(reply).boolean(0));
    EXPECT_EQ(orders(ktest::kDealer), orderCount + 1);
}

} // namespace
