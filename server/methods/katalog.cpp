// Catalogue: StokAraGetir (search with the dealer's prices), MuadillerVer (equivalent parts), ResimVer5
// (picture), StokHareketVer (movements).
#include "hizlisiparis.h"
#include "http/dispatch.h"
#include "methods/fiyat.h"
#include "methods/methods.h"
#include "methods/sqltable.h"
#include "records.h"
#include "store/catalogue.h"
#include "store/store.h"
#include "tutar.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <utility>
#include <vector>

namespace srv {

namespace {

namespace cat = store::catalogue;

const std::vector<wire::Column>& stockColumns()
{
    static const std::vector<wire::Column> c = sonuc::kStoklar.kolonlar();
    return c;
}
constexpr fiyat::PriceCells kStokFiyatlari = fiyat::priceCells<sonuc::kStoklar>();

// The matches of one search, best first: the exact part code, part codes that start with the text,
// other codes (OEM, maker, finish) exactly and then by prefix, then part codes with a fragment that
// starts with the text, then products whose description words start with every word of the text. Every branch is a range scan on the index, and every branch
// that can match much of the catalogue stops at its cap: a common word or a short code prefix costs
// a few hundred index entries, not thousands. A capped branch takes its entries in the index's own
// order, so that both engines answer the same products whatever plan they choose. Description
// words have the smaller cap.
struct Plan {
    QString sql;
    QVariantList values;
};
// The description entries of the index that start with word, counted up to bound.
int wordEntries(const QSqlDatabase& db, const QString& word, int bound)
{
    // In index order, so that PostgreSQL's plan for any bound walks the index and stops at it.
    QSqlQuery& q = store::cachedQuery(db, QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM STOKARA WHERE TUR = 2 "
                                                         "AND ANAHTAR >= ? AND ANAHTAR < ? "
                                                         "ORDER BY ANAHTAR, STOK_STOKNO LIMIT ?) C"));
    q.bindValue(0, word);
    q.bindValue(1, cat::prefixEnd(word));
    q.bindValue(2, bound);
    store::exec(q);
    const int n = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
}

// The words of a search, the one to lead first. The leading word's entries are walked in order and
// the other words checked per product, so the rarest word leads: a part name among a vehicle make's
// tens of thousands of products needs a few hundred checks instead of thousands. Each word is
// counted only up to the smallest count so far, never further than the leading word's own walk
// might go; ties keep the longer word first. A word without entries (the words of a code, mostly)
// leaves no description match at all: then the list comes back empty. Only on SQLite; elsewhere the
// longest word leads.
void orderWords(const QSqlDatabase& db, QStringList& words)
{
    std::stable_sort(words.begin(), words.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    if (words.size() < 2)
        return;
    // PostgreSQL's generic plan for the bounded count costs more than the better order saves there
    // (656 against 218 searches a second in the bench); SQLite gains from it.
    if (!store::onSqlite(db))
        return;
    constexpr int kCountUpTo = 5000;
    std::vector<std::pair<int, QString>> counted;
    int fewest = kCountUpTo;
    for (const QString& w : words) {
        counted.emplace_back(wordEntries(db, w, fewest), w);
        fewest = std::min(fewest, counted.back().first);
        if (fewest == 0) {
            words.clear();
            return;
        }
    }
    std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    words.clear();
    for (const auto& [n, w] : counted)
        words << w;
}

Plan matches(const QSqlDatabase& db, const QString& text)
{
    // A search box holds a code or a few words; longer input is cut, so that no text makes a statement
    // of unbounded size, and each number of words keeps one prepared statement.
    constexpr int kMaxWords = 6;
    constexpr qsizetype kMaxCode = 64;
    const QString code = cat::codeKey(text).left(kMaxCode);
    QStringList words;
    for (const QString& w : cat::wordKeys(text.left(kMaxCode * 4)))
        if (w.size() >= 2 && words.size() < kMaxWords) // a single letter would take a large part of the catalogue
            words << w.left(kMaxCode);
    orderWords(db, words);
    const QString cap = QString::number(kStokAraSatirSiniri);
    QStringList branches;
    Plan p;
    if (code.size() >= 2) {
        branches << QStringLiteral("SELECT STOK_STOKNO, TUR * 2 AS SIRA FROM STOKARA WHERE ANAHTAR = ? AND TUR IN (0, 1)");
        p.values << code;
        for (int kind : {0, 1}) {
            branches << QStringLiteral("SELECT STOK_STOKNO, %1 AS SIRA FROM (SELECT STOK_STOKNO FROM STOKARA "
                                       "WHERE ANAHTAR > ? AND ANAHTAR < ? AND TUR = %2 "
                                       "ORDER BY ANAHTAR, STOK_STOKNO LIMIT %3) P%2")
                            .arg(kind * 2 + 1)
                            .arg(kind)
                            .arg(cap);
            p.values << code << cat::prefixEnd(code);
        }
    }
    if (code.size() >= cat::kFragmentMin) {
        // A number from inside a part code ("57070" of "FRE-SS57070"), after every code match.
        branches << QStringLiteral("SELECT STOK_STOKNO, 4 AS SIRA FROM (SELECT STOK_STOKNO FROM STOKARA "
                                   "WHERE ANAHTAR >= ? AND ANAHTAR < ? AND TUR = %1 "
                                   "ORDER BY ANAHTAR, STOK_STOKNO LIMIT %2) F")
                        .arg(cat::Fragment)
                        .arg(cap);
        p.values << code << cat::prefixEnd(code);
    }
    if (!words.isEmpty()) {
        QString sql = QStringLiteral("SELECT A.STOK_STOKNO FROM STOKARA A WHERE A.ANAHTAR >= ? AND A.ANAHTAR < ? AND A.TUR = 2");
        p.values << words[0] << cat::prefixEnd(words[0]);
        for (qsizetype i = 1; i < words.size(); ++i) {
            sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM STOKARA B WHERE B.STOK_STOKNO = A.STOK_STOKNO AND B.TUR = 2 "
                                  "AND B.ANAHTAR >= ? AND B.ANAHTAR < ?)");
            p.values << words[i] << cat::prefixEnd(words[i]);
        }
        branches << QStringLiteral("SELECT STOK_STOKNO, 5 AS SIRA FROM (%1 ORDER BY A.ANAHTAR, A.STOK_STOKNO LIMIT %2) W")
                        .arg(sql, QString::number(kStokAraAciklamaSiniri));
    }
    if (branches.isEmpty())
        return {};
    p.sql = QStringLiteral("SELECT STOK_STOKNO, MIN(SIRA) AS SIRA FROM (%1) M GROUP BY STOK_STOKNO")
                .arg(branches.join(QStringLiteral(" UNION ALL ")));
    return p;
}

QString searchSql(const Plan& m, bool representative, int limit)
{
    // Stock quantities are the representatives' to see; a dealer's grid keeps the columns with 0.
    const QString qty = representative ? QStringLiteral("S.KALAN, S.PKOD, S.ALINANSIPARIS, S.VERILENSIPARIS")
                                       : QStringLiteral("0, S.PKOD, 0, 0");
    return QStringLiteral("SELECT S.STOK_STOKNO, S.BARKOD, S.ADI, S.MARKA, S.MODEL, S.FINISHKOD, S.KDV, %1, "
                          "S.LISTEFIYAT1, S.KAMPFIYAT, 0, 0, %2, %3, %4, %5, '', S.K, S.Y, S.DURUM, S.DEPO2, "
                          "S.RESIM, S.OEM1, S.OEM2, S.OEM3, S.OEM4, S.URETICIKODU, S.BARKOD_BARKODNO, S.DIGERADI, "
                          "S.DPKOD, S.OEMNO, S.BIRIM, S.ANAGRUP, S.OZELKOD, %6 "
                          "FROM (%7) R JOIN STOK S ON S.STOK_STOKNO = R.STOK_STOKNO%8 "
                          "WHERE S.AKTIF = 1 ORDER BY R.SIRA, S.BARKOD, S.STOK_STOKNO LIMIT %9")
        .arg(fiyat::priceExpression(), fiyat::rateExpression(1), fiyat::rateExpression(2), fiyat::rateExpression(3),
             fiyat::rateExpression(4), qty, m.sql, fiyat::joins())
        .arg(limit);
}

// The products of a plan as the stock list shows them, at most limit of them. Nothing to look for
// still answers the table, empty, so that the client sees its columns.
void answerStocks(Call& c, const Plan& m, int carino, int limit)
{
    const Plan none{QStringLiteral("SELECT 0 AS STOK_STOKNO, 0 AS SIRA WHERE 1 = 0"), {}};
    QSqlQuery& q = store::cachedQuery(c.store.db(), searchSql(m.sql.isEmpty() ? none : m, c.caller->isRepresentative(), limit));
    int i = 0;
    for (const QVariant& v : m.values)
        q.bindValue(i++, v);
    q.bindValue(i, carino);
    store::exec(q);
    writeTable(c.out, q, stockColumns(), [](std::vector<QVariant>& cells) { fiyat::completePrices(cells, kStokFiyatlari); });
    q.finish();
}

// The equivalents of a product: the other active products that carry one of its OEM numbers or its
// maker code among their own codes (part or other kind). One statement for every product: its codes
// fill a fixed number of places, the empty ones matching no entry.
constexpr int kMuadilSiniri = 100;
Plan equivalents(const QSqlDatabase& db, int stokno)
{
    QSqlQuery& q = store::cachedQuery(db, QStringLiteral(
        "SELECT OEM1, OEM2, OEM3, OEM4, OEMNO, URETICIKODU FROM STOK WHERE STOK_STOKNO = ? AND AKTIF = 1"));
    q.bindValue(0, stokno);
    store::exec(q);
    constexpr int kCodes = 6;
    QStringList keys;
    if (q.next())
        for (int col = 0; col < kCodes; ++col)
            if (const QString k = cat::codeKey(q.value(col).toString()).left(hizli::kKodUzunlugu); !k.isEmpty() && !keys.contains(k))
                keys << k;
    q.finish();
    if (keys.isEmpty())
        return {};
    Plan p;
    p.sql = QStringLiteral("SELECT STOK_STOKNO, 0 AS SIRA FROM STOKARA WHERE ANAHTAR IN (?, ?, ?, ?, ?, ?) "
                           "AND TUR IN (%1, %2) AND STOK_STOKNO <> ? GROUP BY STOK_STOKNO")
                .arg(cat::PartCode)
                .arg(cat::OtherCode);
    for (int i = 0; i < kCodes; ++i)
        p.values << (i < keys.size() ? keys[i] : QString());
    p.values << stokno;
    return p;
}

// Movements of a product on a dealer's invoices, newest first.
const std::vector<wire::Column>& movementColumns()
{
    static const std::vector<wire::Column> c = sonuc::kStokHareketleri.kolonlar();
    return c;
}

} // namespace

void registerKatalog(Dispatcher& d)
{
    d.handle("StokAraGetir", [](Call& c) {
        const int carino = c.in.record<TSonucBilgisi>("bilgi")->FCARINO;
        answerStocks(c, matches(c.store.db(), c.in.text("kod")), carino, kStokAraSatirSiniri);
    });

    d.handle("MuadillerVer", [](Call& c) {
        answerStocks(c, equivalents(c.store.db(), c.in.integer("stokno")), c.in.integer("carino"), kMuadilSiniri);
    });

    d.handle("ResimVer5", [](Call& c) {
        QSqlQuery& q = store::cachedQuery(c.store.db(), QStringLiteral(
            "SELECT R.RESIM FROM STOKRESIM R JOIN STOK S ON S.STOK_STOKNO = R.STOK_STOKNO "
            "WHERE R.STOK_STOKNO = ? AND S.AKTIF = 1"));
        q.bindValue(0, c.in.integer("stokno"));
        store::exec(q);
        const QByteArray bytes = q.next() ? q.value(0).toByteArray() : QByteArray();
        q.finish();
        c.out.largeint(bytes.size());
        c.out.stream(bytes);
    });

    d.handle("StokHareketVer", [](Call& c) {
        QSqlQuery& q = store::cachedQuery(c.store.db(), QStringLiteral(
            "SELECT S.BARKOD, H.STOKHAR_HAREKETTARIHI, H.STOKHAR_HAREKETTIPI, SUBSTR(F.EVRAKNO, 1, 3), "
            "SUBSTR(F.EVRAKNO, 4), H.STOKHAR_MIKTAR, H.STOKHAR_TLBIRIMFIYATI, H.STOKHAR_TLVERGI, H.STOKHAR_TLTUTAR, "
            "H.STOKHAR_INDIRIM1, H.STOKHAR_INDIRIM2, H.STOKHAR_INDIRIM3, H.STOKHAR_INDIRIM4, 0, 0, 0, 0, "
            "H.STOKHAR_TOPLAMINDIRIM, H.STOKHAR_MASRAF1, H.STOKHAR_MASRAF2, H.STOKHAR_TOPLAMMASRAF, "
            "H.STOKHAR_NETTLBIRIMFIYATI, H.STOKHAR_NETTLTUTAR, H.STOKHAR_VADE, C.CARIKOD, 0, "
            "H.STOKHAR_NETTLTUTAR + H.STOKHAR_TLVERGI, COALESCE(T.ADI, '') "
            "FROM STOKHAR H JOIN STOK S ON S.STOK_STOKNO = H.STOKHAR_STOKNO "
            "JOIN FATURA F ON F.IDNO = H.FATURAIDNO JOIN CARI C ON C.CARINO = H.STOKHAR_CARINO "
            "LEFT JOIN SATICI T ON T.SATICINO = F.SATICINO "
            "WHERE H.STOKHAR_CARINO = ? AND H.STOKHAR_STOKNO = ? "
            "ORDER BY H.STOKHAR_HAREKETTARIHI DESC, H.STOKHAR_NO DESC"));
        q.bindValue(0, c.in.integer("carino"));
        q.bindValue(1, c.in.integer("stokno"));
        store::exec(q);
        writeTable(c.out, q, movementColumns(), [](std::vector<QVariant>& cells) {
            // The VAT-inclusive unit price as the client rounds it: from the net unit price and the line's VAT share.
            const double qty = cells[5].toDouble();
            const double total = para::Yuvarla(cells[26].toDouble());
            cells[26] = total;
            cells[25] = qty != 0 ? para::Yuvarla(total / qty) : 0.0;
        });
        q.finish();
    });
}

} // namespace srv
