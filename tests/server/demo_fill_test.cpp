// Demo data tests: the same options give the same data, a filled database is left alone, the data
// holds together (amounts, deliveries, statements, pictures), and workstations bind to accounts.
#include "store_testing.h"

#include "auth/password.h"
#include "kargotakip.h"
#include "store/catalogue.h"
#include "store/schema.h"

#include "tutar.h"

#include <QBuffer>
#include <tuple>
#include <QImage>
#include <QImageReader>

using storetest::fingerprint;
using storetest::fixedDemo;
using storetest::scalar;
using storetest::TempStore;

namespace {

int count(store::Store& s, const char* sql) { return scalar(s, QString::fromUtf8(sql)).toInt(); }

} // namespace

// Fixture shared by every DemoFill test. The suite fills one temporary database once, and each
// test reads or changes that same store through s(). Tests that bind workstations or insert
// accounts leave their rows behind for the tests that run after them.
class DemoFill : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Only when a database is available is the temporary store created and filled.
        TEZVAL_SKIP_WITHOUT_DATABASE();
        filled_ = new TempStore;
        // The result is kept rather than asserted here, so the first test reports a failed fill as
        // its own failure.
        filledOnce_ = demo::fill(*filled_->store, fixedDemo());
        // The fingerprint is taken straight after the fill. Tests that compare a fresh fill with
        // the same options have this to compare against, even after other tests have changed the
        // shared store.
        first_ = fingerprint(*filled_->store);
    }
    static void TearDownTestSuite()
    {
        // Resetting the pointer after delete keeps a later setup of the suite from seeing a
        // dangling store.
        delete filled_;
        filled_ = nullptr;
    }
    static store::Store& s() { return *filled_->store; }

    static TempStore* filled_;
    static bool filledOnce_;
    static std::string first_; // as the fill left it, before any test bound a workstation
};
TempStore* DemoFill::filled_ = nullptr;
bool DemoFill::filledOnce_ = false;
std::string DemoFill::first_;

TEST_F(DemoFill, IsTheSameForTheSameOptionsOnly)
{
    // A second fill into its own store, with identical options, must give an identical
    // fingerprint. Changing only the seed must give a different one, so the data depends on the
    // options and on nothing else.
    ASSERT_TRUE(filledOnce_);
    TempStore same;
    ASSERT_TRUE(demo::fill(*same, fixedDemo()));
    EXPECT_EQ(fingerprint(*same), first_);

    demo::Options otherSeed = fixedDemo();
    otherSeed.seed += 1;
    TempStore other;
    ASSERT_TRUE(demo::fill(*other, otherSeed));
    EXPECT_NE(fingerprint(*other), first_);
}

TEST_F(DemoFill, LeavesADatabaseWithDealersAlone)
{
    // The comparison is against the state just before this test, not first_, because other tests
    // may already have bound workstations in the shared store.
    const std::string before = fingerprint(s());
    demo::Options bigger = fixedDemo(3);
    bigger.seed = 7;
    // The refusal does not depend on the options. A larger size with another seed, and the very
    // options used for the first fill, both return false and leave the data unchanged.
    EXPECT_FALSE(demo::fill(s(), bigger));
    EXPECT_FALSE(demo::fill(s(), fixedDemo()));
    EXPECT_EQ(fingerprint(s()), before);
}

TEST_F(DemoFill, GrowsWithItsSizeAndRefusesSizesBelowOne)
{
    TempStore two;
    // A size of 2 must give strictly more rows in each of these tables than the shared size-one
    // fill.
    ASSERT_TRUE(demo::fill(*two, fixedDemo(2)));
    for (const char* sql : {"SELECT COUNT(*) FROM STOK", "SELECT COUNT(*) FROM CARI", "SELECT COUNT(*) FROM SIPARIS",
                            "SELECT COUNT(*) FROM CARIHAREKET"})
        EXPECT_GT(count(*two, sql), count(s(), sql)) << sql;

    TempStore none;
    demo::Options zero = fixedDemo();
    zero.size = 0;
    // A size of zero throws StoreError, and CARI stays empty afterwards, so nothing from the
    // refused fill is left in the database.
    EXPECT_THROW(demo::fill(*none, zero), store::StoreError);
    EXPECT_EQ(count(*none, "SELECT COUNT(*) FROM CARI"), 0);
}

TEST_F(DemoFill, HasRepresentativesDealersAndWorkstations)
{
    // The fill records "2" as the SURUM setting in AYAR.
    EXPECT_EQ(scalar(s(), QStringLiteral("SELECT DEGER FROM AYAR WHERE ANAHTAR = 'SURUM'")).toString(), QStringLiteral("2"));
    EXPECT_GE(count(s(), "SELECT COUNT(*) FROM KULLANICI WHERE MUSTERITIPI IN (1, 2) AND SATICINO IS NOT NULL"), 1);
    EXPECT_GE(count(s(), "SELECT COUNT(*) FROM KULLANICI WHERE MUSTERITIPI = 2"), 1);
    EXPECT_GE(count(s(), "SELECT COUNT(*) FROM KULLANICI WHERE MUSTERITIPI = 3"), 1);
    EXPECT_GE(count(s(), "SELECT COUNT(*) FROM KULLANICI WHERE MUSTERITIPI = 4"), 1);
    // Every user must have at least one BILGISAYAR row pointing at its SIRANO.
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM KULLANICI k WHERE NOT EXISTS "
                         "(SELECT 1 FROM BILGISAYAR b WHERE b.KULLANICINO = k.SIRANO)"), 0);
    // Every account needs a SATICINO and a CARIINDIRIM row whose ANAGRUP is the empty string.
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM CARI c WHERE c.SATICINO IS NULL OR NOT EXISTS "
                         "(SELECT 1 FROM CARIINDIRIM i WHERE i.CARINO = c.CARINO AND i.ANAGRUP = '')"), 0);
    // The table holds Argon2id hashes only, made with at least the recommended memory and passes; each
    // is the hash of the demo password the generator tells, which sign-in types in capitals and digits.
    QSqlQuery q = store::exec(s().db(), QStringLiteral("SELECT SIRANO, SIFRE FROM KULLANICI"));
    int users = 0;
    while (q.next()) {
        ++users;
        const QString stored = q.value(1).toString();
        // In the PHC string format this prefix fixes the algorithm, version 19, memory 19456 KiB,
        // 2 passes and 1 lane.
        EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$v=19$m=19456,t=2,p=1$"))) << stored.toStdString();
        // The expected password is recomputed from a seed and the user's SIRANO. The table
        // therefore needs no plain text to check each hash.
        const QString p = demo::password(demo::Options().seed, q.value(0).toInt());
        EXPECT_EQ(p.size(), 6);
        EXPECT_EQ(p, p.toUpper());
        // The plain password must not appear anywhere inside the stored string.
        EXPECT_FALSE(stored.contains(p));
        EXPECT_TRUE(auth::verifyPassword(stored, p));
        // The lowercased password must fail, so verification tells the case of letters apart.
        EXPECT_FALSE(auth::verifyPassword(stored, p.toLower()));
    }
    EXPECT_GT(users, 0);
}

// A database from before the hashes: the upgrade replaces every plain password by its hash, and a
// value that is already a hash stays as it was.
TEST(StoreUpgrade, HashesPlainPasswordsLeftByOlderData)
{
    // The schema is built by hand only up to version 1 inside the transaction below. migrate()
    // then has to run every later step over data written in the old form.
    storetest::TempStore t(false);
    store::Store& st = *t;
    // Each statement of the first migration is adapted to the running engine by forEngine before
    // it runs.
    const auto& first = store::schema::migrations().front();
    store::inTransaction(st, [&](QSqlDatabase& db) {
        store::exec(db, QStringLiteral("CREATE TABLE schema_version (version INTEGER PRIMARY KEY, name TEXT NOT NULL, applied TEXT NOT NULL)"));
        for (const char* statement : first.statements)
            store::exec(db, store::schema::forEngine(statement, st.isSqlite()));
        // Recording version 1 as applied makes migrate() start after the first migration rather
        // than creating the tables again.
        store::exec(db, QStringLiteral("INSERT INTO schema_version VALUES (1, 'alan şeması', '2026-01-01T00:00:00')"));
        // Account 7 exists because both user rows inserted below refer to CARINO 7.
        store::exec(db, QStringLiteral("INSERT INTO CARI (CARINO, CARIKOD, CARIADI) VALUES (7, '120.01.007', 'Eski Bayi')"));
    });
    const QString kept = auth::hashPassword(QStringLiteral("ZATEN"));
    QSqlQuery ins = store::prepare(st.db(), QStringLiteral("INSERT INTO KULLANICI (SIRANO, CARINO, KULLANICIADI, SIFRE) VALUES (?, 7, ?, ?)"));
    // User 1 has a plain password containing Turkish dotted capitals. User 2 already holds a hash,
    // which the upgrade must keep byte for byte.
    for (const auto& [no, name, password] : {std::tuple{1, "ESKI01", QStringLiteral("GİZLİ1")}, std::tuple{2, "ESKI02", kept}}) {
        ins.bindValue(0, no);
        ins.bindValue(1, QString::fromLatin1(name));
        ins.bindValue(2, password);
        store::exec(ins);
    }
    st.migrate();
    const QString hashed = scalar(st, QStringLiteral("SELECT SIFRE FROM KULLANICI WHERE SIRANO = 1")).toString();
    // After the upgrade the plain value has become a hash that still verifies against the original
    // text.
    EXPECT_TRUE(auth::isPasswordHash(hashed)) << hashed.toStdString();
    EXPECT_TRUE(auth::verifyPassword(hashed, QStringLiteral("GİZLİ1")));
    EXPECT_EQ(scalar(st, QStringLiteral("SELECT SIFRE FROM KULLANICI WHERE SIRANO = 2")).toString(), kept);
    // No password outside the argon2id form is left in the table.
    EXPECT_EQ(count(st, "SELECT COUNT(*) FROM KULLANICI WHERE SIFRE NOT LIKE '$argon2id$%'"), 0);
}

// A catalogue indexed before the part codes' fragments gets them when the server is upgraded.
TEST(StoreUpgrade, IndexesTheFragmentsOfAnExistingCatalogue)
{
    storetest::TempStore t;
    store::Store& st = *t;
    ASSERT_TRUE(demo::fill(st, fixedDemo()));
    // This test treats the TUR 3 rows of STOKARA as the fragment entries. The filled demo must
    // already have some of them.
    const int fragments = count(st, "SELECT COUNT(*) FROM STOKARA WHERE TUR = 3");
    EXPECT_GT(fragments, 0);
    store::inTransaction(st, [&](QSqlDatabase& db) {
        store::exec(db, QStringLiteral("DELETE FROM STOKARA WHERE TUR = 3"));
        // Removing the fragments, and every schema_version row from 16 on, makes migrate() run
        // those steps again over an existing catalogue.
        store::exec(db, QStringLiteral("DELETE FROM schema_version WHERE version >= 16"));
    });
    st.migrate();
    // The upgrade must rebuild exactly as many fragment rows as the fill had made.
    EXPECT_EQ(count(st, "SELECT COUNT(*) FROM STOKARA WHERE TUR = 3"), fragments);
    const QString barkod = scalar(st, QStringLiteral("SELECT BARKOD FROM STOK WHERE STOK_STOKNO = 1001")).toString();
    // The expected keys for product 1001 come from the same codeFragments routine. Both lists are
    // sorted before comparing, so row order does not matter.
    const QStringList expected = store::catalogue::codeFragments(barkod);
    ASSERT_FALSE(expected.isEmpty()) << barkod.toStdString();
    QSqlQuery q = store::exec(st.db(), QStringLiteral("SELECT ANAHTAR FROM STOKARA WHERE TUR = 3 AND STOK_STOKNO = 1001"));
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    got.sort();
    QStringList sorted = expected;
    sorted.sort();
    EXPECT_EQ(got, sorted);
}

TEST_F(DemoFill, StoresLineAmountsAsTheServerComputesThem)
{
    for (const char* table : {"SEPET", "SIPARISSATIR"}) {
        QSqlQuery q = store::exec(s().db(), QStringLiteral(
            "SELECT BIRIMFIYAT, MIKTAR, INDIRIMORANI1, INDIRIMORANI2, INDIRIMORANI3, INDIRIMORANI4, KDV, TUTAR, "
            "INDIRIMTUTAR, NETBIRIMFIYAT, NETTUTAR, VERGITUTARI, KDVLITUTAR FROM %1").arg(QString::fromLatin1(table)));
        int rows = 0;
        while (q.next()) {
            ++rows;
            const double rates[4] = {q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble()};
            // para::Hesapla is given the unit price, quantity, four discount rates and KDV rate.
            // Every stored amount must equal its result exactly, not within a tolerance. ASSERT
            // stops at the first mismatch so one bad table does not flood the output.
            const para::SatirTutarlari a = para::Hesapla(q.value(0).toDouble(), q.value(1).toDouble(), rates, q.value(6).toDouble());
            ASSERT_EQ(q.value(7).toDouble(), a.tutar) << table << " row " << rows;
            ASSERT_EQ(q.value(8).toDouble(), a.indirimTutar) << table;
            ASSERT_EQ(q.value(9).toDouble(), a.netBirimFiyat) << table;
            ASSERT_EQ(q.value(10).toDouble(), a.netTutar) << table;
            ASSERT_EQ(q.value(11).toDouble(), a.vergiTutari) << table;
            ASSERT_EQ(q.value(12).toDouble(), a.kdvliTutar) << table;
        }
        EXPECT_GT(rows, 0) << table;
    }
}

TEST_F(DemoFill, OrdersCarryPartialDeliveriesAndOpenBalances)
{
    // Some lines must be partly delivered with a remainder still open, and some fully delivered.
    // No line may have delivered plus remaining above its quantity.
    EXPECT_GT(count(s(), "SELECT COUNT(*) FROM SIPARISSATIR WHERE TESLIMEDILEN > 0 AND KALAN > 0"), 0);
    EXPECT_GT(count(s(), "SELECT COUNT(*) FROM SIPARISSATIR WHERE TESLIMEDILEN = MIKTAR"), 0);
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM SIPARISSATIR WHERE TESLIMEDILEN + KALAN > MIKTAR"), 0);
    // Orders must cover six distinct DURUM values.
    EXPECT_EQ(count(s(), "SELECT COUNT(DISTINCT DURUM) FROM SIPARIS"), 6);
    // Order totals are the sums of their lines; the catalogue's ordered quantity is the open balance.
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM SIPARIS o WHERE ABS(o.NETTUTAR - (SELECT SUM(l.NETTUTAR) "
                         "FROM SIPARISSATIR l WHERE l.IDNO = o.IDNO)) > 0.005"), 0);
    // STOK.ALINANSIPARIS must equal the summed KALAN of that product's order lines, or 0 when it
    // has none.
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM STOK k WHERE ABS(k.ALINANSIPARIS - COALESCE((SELECT SUM(l.KALAN) "
                         "FROM SIPARISSATIR l WHERE l.STOKNO = k.STOK_STOKNO), 0)) > 0.001"), 0);
    // What was delivered has been invoiced, no more and no less.
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM SIPARISSATIR l WHERE ABS(l.TESLIMEDILEN - (SELECT COALESCE(SUM(h.STOKHAR_MIKTAR), 0) "
                         "FROM STOKHAR h WHERE h.SIPARISSATIRNO = l.SIRANO AND h.STOKHAR_HAREKETTIPI = 'Satış')) > 0.001"), 0);
}

// Every shipped order went with a company and has its tracking number; no other order has them. Each
// company has a tracking address that can be stored.
TEST_F(DemoFill, ShippedOrdersCarryATrackingNumber)
{
    // Orders with DURUM 6 must exist, and exactly those carry a shipping company and a non-empty
    // tracking number.
    EXPECT_GT(count(s(), "SELECT COUNT(*) FROM SIPARIS WHERE DURUM = 6"), 0);
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM SIPARIS WHERE DURUM = 6 AND (SEVKKARGOFIRMANO IS NULL OR KARGOTAKIPNO = '')"), 0);
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM SIPARIS WHERE DURUM <> 6 AND (SEVKKARGOFIRMANO IS NOT NULL OR KARGOTAKIPNO <> '')"), 0);
    QSqlQuery q = store::exec(s().db(), QStringLiteral("SELECT TAKIPADRESI FROM KARGOFIRMA"));
    // Every company's stored pattern must pass DesenGecerli.
    while (q.next())
        EXPECT_TRUE(kargo::DesenGecerli(q.value(0).toString())) << q.value(0).toString().toStdString();
    // With the web host's address the patterns point at its tracking page.
    demo::Options o = fixedDemo();
    // A second fill with a web address shows how the patterns are built from it. Here the address
    // has a trailing slash.
    o.webAddress = QStringLiteral("http://127.0.0.1:9091/");
    TempStore local;
    ASSERT_TRUE(demo::fill(*local, o));
    QSqlQuery l = store::exec(local.store->db(), QStringLiteral("SELECT TAKIPADRESI FROM KARGOFIRMA"));
    while (l.next()) {
        // TakipAdresi fills the pattern with the number "HZ 1/2". The result must point at the
        // host's kargotakip.html page, with the space and the slash percent-encoded as %20 and
        // %2F.
        const QString address = kargo::TakipAdresi(l.value(0).toString(), QStringLiteral("HZ 1/2"));
        EXPECT_TRUE(address.startsWith(QStringLiteral("http://127.0.0.1:9091/kargotakip.html?firma="))) << address.toStdString();
        EXPECT_TRUE(address.endsWith(QStringLiteral("&no=HZ%201%2F2"))) << address.toStdString();
    }
}

// Equivalent parts: products of different makers share an OEM number, for the same part.
TEST_F(DemoFill, EquivalentsShareOemNumbersAcrossMakers)
{
    // Products are grouped by OEM1. A group counts when it has more than one maker but a single
    // product name.
    EXPECT_GT(count(s(), "SELECT COUNT(*) FROM (SELECT OEM1 FROM STOK GROUP BY OEM1 "
                         "HAVING COUNT(DISTINCT URETICI) > 1 AND COUNT(DISTINCT ADI) = 1) G"), 0);
}

TEST_F(DemoFill, StatementRowsMatchTheirDocuments)
{
    // Each of these four statement kinds must appear at least once in CARIHAREKET.
    for (const char* kind : {"Devir", "Satış Faturası", "Satış İade Faturası", "Tahsilat"}) {
        QSqlQuery q = store::prepare(s().db(), QStringLiteral("SELECT COUNT(*) FROM CARIHAREKET WHERE TURADI = ?"));
        q.addBindValue(QString::fromUtf8(kind));
        store::exec(q);
        ASSERT_TRUE(q.next());
        EXPECT_GT(q.value(0).toInt(), 0) << kind;
    }
    // An invoice's MATRAH must equal the summed net totals of its STOKHAR lines. KDVDAHIL must
    // equal MATRAH plus KDVTUTAR.
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM FATURA f WHERE ABS(f.MATRAH - (SELECT SUM(h.STOKHAR_NETTLTUTAR) "
                         "FROM STOKHAR h WHERE h.FATURAIDNO = f.IDNO)) > 0.005 OR ABS(f.KDVDAHIL - f.MATRAH - f.KDVTUTAR) > 0.005"), 0);
    // The statement row that shares an invoice's IDNO must carry the invoice's gross total. The
    // total may sit on either BORC or ALACAK, since the two are added.
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM FATURA f JOIN CARIHAREKET m ON m.IDNO = f.IDNO "
                         "WHERE ABS(m.BORC + m.ALACAK - f.KDVDAHIL) > 0.005"), 0);
    // A collection or payment row must equal the sum of the TAHSILAT rows with its IDNO.
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM CARIHAREKET m WHERE m.TURADI IN ('Tahsilat', 'Tediye') AND "
                         "ABS(m.BORC + m.ALACAK - (SELECT SUM(t.TUTAR) FROM TAHSILAT t WHERE t.IDNO = m.IDNO)) > 0.005"), 0);
    // The statement is read in IDNO order, which must be the order of the dates.
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM CARIHAREKET a JOIN CARIHAREKET b ON b.CARINO = a.CARINO "
                         "AND b.IDNO > a.IDNO AND b.TARIH < a.TARIH"), 0);
    // Card payments keep a receipt.
    EXPECT_GT(count(s(), "SELECT COUNT(*) FROM TAHSILAT WHERE SANALPOSNO IS NOT NULL"), 0);
    // Each stored receipt must begin with the PDF signature.
    QSqlQuery r = store::exec(s().db(), QStringLiteral("SELECT DEKONT FROM SANALPOS"));
    while (r.next())
        EXPECT_TRUE(r.value(0).toByteArray().startsWith("%PDF-"));
}

TEST_F(DemoFill, PicturesDecodeInTheFormatsTheClientExpects)
{
    // The decode helper turns off format detection from content, so the bytes must decode as the
    // named format itself. When frames is given, it counts the first image plus every further
    // image the reader returns.
    const auto decode = [](const QByteArray& bytes, const char* format, int* frames = nullptr) {
        QBuffer buf;
        buf.setData(bytes);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf, format);
        reader.setDecideFormatFromContent(false);
        QImage img = reader.read();
        if (frames) {
            *frames = img.isNull() ? 0 : 1;
            while (reader.canRead() && !reader.read().isNull())
                ++*frames;
        }
        return img;
    };
    const struct {
        const char* sql;
        const char* format;
    } sets[] = {
        {"SELECT RESIM FROM STOKRESIM", "jpeg"},
        {"SELECT RESIM FROM DUYURU WHERE TUR = 1", "jpeg"},
        {"SELECT RESIM FROM DUYURU WHERE TUR = 2", "jpeg"},
        {"SELECT RESIM FROM BANNER WHERE BANNERNO = 3", "bmp"},
    };
    for (const auto& set : sets) {
        QSqlQuery q = store::exec(s().db(), QString::fromUtf8(set.sql));
        int n = 0;
        while (q.next()) {
            ++n;
            EXPECT_FALSE(decode(q.value(0).toByteArray(), set.format).isNull()) << set.sql << " #" << n;
        }
        EXPECT_GT(n, 0) << set.sql;
    }
    // Products flagged RESIM = 1 must match the number of STOKRESIM rows one for one.
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM STOK WHERE RESIM = 1"), count(s(), "SELECT COUNT(*) FROM STOKRESIM"));
    // Banners 1 and 2 must decode as GIF with more than one frame.
    for (int banner : {1, 2}) {
        int frames = 0;
        const QImage first = decode(scalar(s(), QStringLiteral("SELECT RESIM FROM BANNER WHERE BANNERNO = %1").arg(banner))
                                        .toByteArray(),
                                    "gif", &frames);
        EXPECT_FALSE(first.isNull()) << banner;
        EXPECT_GT(frames, 1) << "banner " << banner << " is not animated";
    }
    // Exactly two cards carry each of the search tags '#KAMPANYA#' and '#YENİ#'.
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM DUYURU WHERE ARAMA = '#KAMPANYA#'"), 2);
    EXPECT_EQ(scalar(s(), QStringLiteral("SELECT COUNT(*) FROM DUYURU WHERE ARAMA = '#YENİ#'")).toInt(), 2);
}

TEST_F(DemoFill, BindsWorkstationsToAccounts)
{
    // count() reads MIN(CARINO) as an integer. The second query takes the next smallest account
    // number.
    const int first = count(s(), "SELECT MIN(CARINO) FROM CARI");
    const int second = count(s(), "SELECT MIN(CARINO) FROM CARI WHERE CARINO > (SELECT MIN(CARINO) FROM CARI)");
    // Without an account number, bindWorkstation binds to the smallest CARINO and returns it.
    EXPECT_EQ(demo::bindWorkstation(s(), QStringLiteral("TEST-PC-1")), first);
    const demo::Credentials c = demo::credentialsFor(s(), QStringLiteral("TEST-PC-1"));
    EXPECT_EQ(c.carino, first);
    QSqlQuery u = store::prepare(s().db(), QStringLiteral("SELECT SIFRE, MUSTERITIPI FROM KULLANICI WHERE KULLANICIADI = ?"));
    u.addBindValue(c.user);
    store::exec(u);
    ASSERT_TRUE(u.next());
    EXPECT_TRUE(auth::verifyPassword(u.value(0).toString(), c.password));
    // The credentials must be for a user whose MUSTERITIPI is at least 3.
    EXPECT_GE(u.value(1).toInt(), 3) << "bound to a representative instead of the dealer's own user";

    // Binding the same identity again moves it.
    EXPECT_EQ(demo::bindWorkstation(s(), QStringLiteral("TEST-PC-1"), second), second);
    EXPECT_EQ(demo::credentialsFor(s(), QStringLiteral("TEST-PC-1")).carino, second);
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM BILGISAYAR WHERE BILGISAYARID = 'TEST-PC-1'"), 1);

    // An identity that was never bound gives an empty user and account number 0 rather than
    // throwing.
    const demo::Credentials none = demo::credentialsFor(s(), QStringLiteral("BILINMEYEN"));
    EXPECT_TRUE(none.user.isEmpty());
    EXPECT_EQ(none.carino, 0);
}

TEST_F(DemoFill, RefusesBindingsItCannotMake)
{
    // Account 9001 is added without any user, for the last refusal case. It stays in the shared
    // store afterwards.
    store::exec(s().db(), QStringLiteral("INSERT INTO CARI (CARINO, CARIKOD, CARIADI) VALUES (9001, '120.99.001', 'Kullanıcısız Oto')"));
    const struct {
        const char* identity;
        int carino;
        const char* says;
    } cases[] = {
        {"", 0, "boş"},
        {"   ", 0, "boş"},
        {"TEST-PC-2", 123456, "123456 numaralı cari yok"},
        {"TEST-PC-2", 9001, "9001 numaralı carinin kullanıcısı yok"},
    };
    // Each case must throw StoreError whose text contains the expected Turkish message. A call
    // that returns at all is reported as a failure.
    for (const auto& c : cases) {
        try {
            demo::bindWorkstation(s(), QString::fromUtf8(c.identity), c.carino);
            ADD_FAILURE() << "bound '" << c.identity << "' to " << c.carino;
        } catch (const store::StoreError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << e.what();
        }
    }
    // None of the refused bindings may leave a row behind.
    EXPECT_EQ(count(s(), "SELECT COUNT(*) FROM BILGISAYAR WHERE BILGISAYARID = 'TEST-PC-2'"), 0);

    TempStore empty;
    // In an unfilled store there is no account to bind to by default, so the call throws.
    EXPECT_THROW(demo::bindWorkstation(*empty, QStringLiteral("TEST-PC-3")), store::StoreError);
}

// From about thirty dealers on, two representatives share an initial and a surname; the fill must
// still give every user a name of its own, and index every product for the search.
TEST(DemoFillLarge, SizeThirtyFillsWithUniqueUserNamesAndAnIndexedCatalogue)
{
    TEZVAL_SKIP_WITHOUT_DATABASE();
    TempStore big;
    ASSERT_TRUE(demo::fill(*big, fixedDemo(30)));
    // A size of 30 must give 32 SATICI rows.
    EXPECT_EQ(count(*big, "SELECT COUNT(*) FROM SATICI"), 32);
    // The user names must all be distinct, even once representatives share an initial and a
    // surname.
    EXPECT_EQ(count(*big, "SELECT COUNT(DISTINCT KULLANICIADI) FROM KULLANICI"), count(*big, "SELECT COUNT(*) FROM KULLANICI"));
    // The number of distinct products in STOKARA must equal the number of products, so every
    // product appears in the search index.
    EXPECT_EQ(count(*big, "SELECT COUNT(DISTINCT STOK_STOKNO) FROM STOKARA"), count(*big, "SELECT COUNT(*) FROM STOK"));
}
