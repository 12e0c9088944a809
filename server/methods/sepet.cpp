// Basket: SepetVer2, SepetEkle2, SepetGuncelle2, SepetSecimGuncelle, SepetSatirSil, SepetHepsiniSil.
#include "auth/principal.h"
#include "http/dispatch.h"
#include "methods/fiyat.h"
#include "methods/methods.h"
#include "methods/sepet.h"
#include "methods/sqltable.h"
#include "records.h"
#include "store/quantity.h"
#include "store/store.h"
#include "tutar.h"

#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <optional>

namespace srv {

namespace {

// The line's quantity, price, rates and amounts, bound from place i on.
void bindAmounts(QSqlQuery& q, int i, const sepet::LineInput& l, const para::SatirTutarlari& a)
{
    for (double v : {l.quantity, l.price, l.rates[0], l.rates[1], l.rates[2], l.rates[3], a.tutar, a.indirimTutar,
                     a.netBirimFiyat, a.netTutar, a.vergiTutari, a.kdvliTutar})
        q.bindValue(i++, v);
}

} // namespace

namespace sepet {

bool allowedQuantity(double q) { return store::isQuantity(q) && q > 0; }

QString quantityRule()
{
    return QStringLiteral("Miktar sıfırdan büyük ve en çok %1 olmalıdır.").arg(qint64(store::kMaxQuantity));
}

LineInput dealersLine(const fiyat::Product& p, double quantity)
{
    LineInput l;
    l.quantity = quantity;
    l.price = p.price;
    std::copy(std::begin(p.rates), std::end(p.rates), std::begin(l.rates));
    return l;
}

para::SatirTutarlari amountsOf(const LineInput& l, double kdv)
{
    const para::SatirTutarlari a = para::Hesapla(l.price, l.quantity, l.rates, kdv);
    if (!std::isfinite(a.kdvliTutar) || !std::isfinite(a.tutar))
        throw CallError{400, QStringLiteral("Satır tutarı hesaplanamıyor; miktarı ve fiyatı kontrol ediniz.")};
    return a;
}

void insertLine(const QSqlDatabase& db, const auth::Principal& who, int carino, const fiyat::Product& p,
                const LineInput& l, const para::SatirTutarlari& a)
{
    // Prepared once per connection: a quick order or a reorder inserts hundreds of lines in one go.
    QSqlQuery& q = store::cachedQuery(db, QStringLiteral(
        "INSERT INTO SEPET (CARINO, STOKNO, BARKOD, STOKADI, KDV, K, VERENIDNO, VEREN, VERILISTARIHI, "
        "MIKTAR, BIRIMFIYAT, INDIRIMORANI1, INDIRIMORANI2, INDIRIMORANI3, INDIRIMORANI4, TUTAR, "
        "INDIRIMTUTAR, NETBIRIMFIYAT, NETTUTAR, VERGITUTARI, KDVLITUTAR) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int i = 0;
    for (const QVariant& v : {QVariant(carino), QVariant(p.stokno), QVariant(p.barkod), QVariant(p.adi), QVariant(p.kdv),
                              QVariant(p.k), QVariant(who.user), QVariant(who.userName),
                              QVariant(store::timeText(QDateTime::currentDateTime()))})
        q.bindValue(i++, v);
    bindAmounts(q, i, l, a);
    store::exec(q);
    q.finish();
}

} // namespace sepet

namespace {

// The line columns of the basket grid, hidden ones included; the numbers the client needs
// (SIPARISNO, AKTAR, TESLIMID, KARGOID, IDNO) are 0 until the line becomes an order.
const std::vector<wire::Column>& basketColumns()
{
    static const std::vector<wire::Column> c = sonuc::kSepet.kolonlar();
    return c;
}

// The stock on hand is the representatives' to see; a dealer's grid keeps the column with 0.
QString basketSql(bool representative)
{
    return QStringLiteral(
               "SELECT S.SIRANO, S.SEC, S.VERILISTARIHI, S.BARKOD, S.STOKADI, S.MIKTAR, S.BIRIMFIYAT, S.TUTAR, '', "
               "S.NETBIRIMFIYAT, S.KDV, S.VERGITUTARI, S.NETTUTAR, S.KDVLITUTAR, S.VEREN, T.DURUM, 0, "
               "S.VERILISTARIHI, T.FINISHKOD, T.OEMNO, S.KUR, SUBSTR(S.VERILISTARIHI, 12, 5), S.ACIKLAMA, T.OEM1, "
               "T.OEM2, T.OEM3, T.OEM4, T.DIGERADI, T.DPKOD, T.PKOD, T.MARKA, T.MODEL, T.ANAGRUP, T.OZELKOD, "
               "S.INDIRIMORANI1, S.INDIRIMORANI2, S.INDIRIMORANI3, S.INDIRIMORANI4, S.CARINO, 0, S.STOKNO, "
               "S.INDIRIMTUTAR, S.KURTL, S.VERENIDNO, 0, 0, 0, S.VERENIDNO, C.CARIKOD, C.CARIADI, S.STOKNO, "
               "T.URETICIKODU, %1 "
               "FROM SEPET S JOIN STOK T ON T.STOK_STOKNO = S.STOKNO JOIN CARI C ON C.CARINO = S.CARINO "
               "WHERE S.CARINO = ? ORDER BY S.SIRANO")
        .arg(representative ? QStringLiteral("T.KALAN") : QStringLiteral("0"));
}

using sepet::LineInput;

double quantityOf(const Call& c)
{
    const double q = c.in.real("miktar");
    if (!sepet::allowedQuantity(q))
        throw CallError{400, sepet::quantityRule()};
    return q;
}

// A representative's own price and rates, refused when they are no amounts.
void representativeValues(const Call& c, LineInput& l)
{
    l.price = c.in.real("fiyat");
    if (!std::isfinite(l.price) || l.price < 0)
        throw CallError{400, QStringLiteral("Birim fiyat sıfır ya da sıfırdan büyük bir sayı olmalıdır.")};
    const char* names[] = {"ind1", "ind2", "ind3", "ind4"};
    for (int i = 0; i < 4; ++i) {
        l.rates[i] = c.in.real(names[i]);
        if (!std::isfinite(l.rates[i]) || l.rates[i] > 100)
            throw CallError{400, QStringLiteral("İndirim oranları 100'den büyük olamaz.")};
    }
}

fiyat::Product productOrRefuse(const QSqlDatabase& db, int carino, int stokno)
{
    std::optional<fiyat::Product> p = fiyat::product(db, carino, stokno);
    if (!p)
        throw CallError{400, QStringLiteral("Ürün bulunamadı.")};
    return *p;
}

// The line's account, product, price, rates and VAT when the line is within the caller's accounts
// (and, when account is given, on that account); nothing otherwise, so another dealer's line is a
// missing one.
struct LineRow {
    int carino = 0;
    int stokno = 0;
    double price = 0;
    double rates[4] = {};
    double kdv = 0;
};
std::optional<LineRow> lineInScope(const QSqlDatabase& db, const auth::Principal& who, int sirano,
                                   std::optional<int> account = {})
{
    const auth::ScopeCondition scope = auth::scopeCondition(who, QStringLiteral("S.CARINO"));
    QSqlQuery q = store::prepare(db, QStringLiteral("SELECT S.CARINO, S.STOKNO, S.INDIRIMORANI1, S.INDIRIMORANI2, "
                                                    "S.INDIRIMORANI3, S.INDIRIMORANI4, S.BIRIMFIYAT, S.KDV FROM SEPET S "
                                                    "WHERE S.SIRANO = ? AND ") +
                                         scope.sql + (account ? QStringLiteral(" AND S.CARINO = ?") : QString()));
    q.addBindValue(sirano);
    for (const QVariant& v : scope.values)
        q.addBindValue(v);
    if (account)
        q.addBindValue(*account);
    store::exec(q);
    if (!q.next())
        return std::nullopt;
    LineRow r;
    r.carino = q.value(0).toInt();
    r.stokno = q.value(1).toInt();
    for (int i = 0; i < 4; ++i)
        r.rates[i] = q.value(2 + i).toDouble();
    r.price = q.value(6).toDouble();
    r.kdv = q.value(7).toDouble();
    return r;
}

// The account of a line within the caller's accounts, its row locked; nothing for another dealer's line
// or none. The line itself may have left the basket (an order took it) while the lock was awaited.
std::optional<int> lockLinesAccount(const QSqlDatabase& db, const auth::Principal& who, int sirano)
{
    const std::optional<LineRow> line = lineInScope(db, who, sirano);
    if (!line)
        return std::nullopt;
    store::lockAccount(db, line->carino);
    return line->carino;
}

} // namespace

void registerSepet(Dispatcher& d)
{
    d.handle("SepetVer2", [](Call& c) {
        const int carino = c.in.integer("carino");
        QSqlQuery& q = store::cachedQuery(c.store.db(), basketSql(c.caller->isRepresentative()));
        q.bindValue(0, carino);
        store::exec(q);
        const std::vector<wire::Column>& cols = basketColumns();
        writeTable(c.out, q, cols, [](std::vector<QVariant>& cells) {
            const double rates[4] = {cells[34].toDouble(), cells[35].toDouble(), cells[36].toDouble(),
                                     cells[37].toDouble()};
            cells[8] = fiyat::rateText(rates);
        });
        q.finish();
    });

    // Price and rates are the dealer's own unless a representative sets them; the amounts are always
    // the server's, computed as the line entry dialog previews them.
    d.handle("SepetEkle2", [](Call& c) {
        const int carino = c.in.integer("carino");
        const int stokno = c.in.integer("stokno");
        LineInput l;
        l.quantity = quantityOf(c);
        if (c.caller->isRepresentative())
            representativeValues(c, l);
        store::inTransaction(c.store, [&](QSqlDatabase& db) {
            store::lockAccount(db, carino); // a send of this basket sees the line whole or not at all
            const fiyat::Product p = productOrRefuse(db, carino, stokno);
            if (!c.caller->isRepresentative())
                l = sepet::dealersLine(p, l.quantity);
            sepet::insertLine(db, *c.caller, carino, p, l, sepet::amountsOf(l, p.kdv));
        });
        c.out.integer(1);
    });

    // A changed line keeps its product and VAT rate. A dealer changes only the quantity: the line
    // keeps the price and rates it has, which a representative may have set. A representative's
    // change takes the price and rates sent.
    d.handle("SepetGuncelle2", [](Call& c) {
        const int carino = c.in.integer("carino");
        const int sirano = c.in.integer("_sepetsirano");
        LineInput l;
        l.quantity = quantityOf(c);
        if (c.caller->isRepresentative())
            representativeValues(c, l);
        const bool changed = store::inTransaction(c.store, [&](QSqlDatabase& db) {
            // The line is read after the lock, so no other change of it comes between reading and writing.
            store::lockAccount(db, carino);
            const std::optional<LineRow> line = lineInScope(db, *c.caller, sirano, carino);
            if (!line)
                return false;
            productOrRefuse(db, carino, line->stokno); // still on sale
            if (!c.caller->isRepresentative()) {
                l.price = line->price;
                std::copy(std::begin(line->rates), std::end(line->rates), std::begin(l.rates));
            }
            // The line entry dialog previews with the line's own VAT rate.
            const para::SatirTutarlari a = sepet::amountsOf(l, line->kdv);
            QSqlQuery q = store::prepare(db, QStringLiteral(
                "UPDATE SEPET SET MIKTAR = ?, BIRIMFIYAT = ?, INDIRIMORANI1 = ?, INDIRIMORANI2 = ?, "
                "INDIRIMORANI3 = ?, INDIRIMORANI4 = ?, TUTAR = ?, INDIRIMTUTAR = ?, NETBIRIMFIYAT = ?, "
                "NETTUTAR = ?, VERGITUTARI = ?, KDVLITUTAR = ? WHERE SIRANO = ?"));
            bindAmounts(q, 0, l, a);
            q.bindValue(12, sirano);
            store::exec(q);
            return true;
        });
        c.out.integer(changed ? 1 : 0);
    });

    d.handle("SepetSecimGuncelle", [](Call& c) {
        const int sirano = c.in.integer("sirano");
        const int secim = c.in.integer("secim");
        if (secim != 0 && secim != 1)
            throw CallError{400, QStringLiteral("Seçim 0 ya da 1 olmalıdır.")};
        store::inTransaction(c.store, [&](QSqlDatabase& db) {
            const std::optional<int> account = lockLinesAccount(db, *c.caller, sirano);
            if (!account)
                return;
            QSqlQuery q = store::prepare(db, QStringLiteral("UPDATE SEPET SET SEC = ? WHERE SIRANO = ? AND CARINO = ?"));
            q.addBindValue(secim);
            q.addBindValue(sirano);
            q.addBindValue(*account);
            store::exec(q);
        });
    });

    d.handle("SepetSatirSil", [](Call& c) {
        const int sirano = c.in.integer("satirno");
        const bool deleted = store::inTransaction(c.store, [&](QSqlDatabase& db) {
            const std::optional<int> account = lockLinesAccount(db, *c.caller, sirano);
            if (!account)
                return false;
            QSqlQuery q = store::prepare(db, QStringLiteral("DELETE FROM SEPET WHERE SIRANO = ? AND CARINO = ?"));
            q.addBindValue(sirano);
            q.addBindValue(*account);
            store::exec(q);
            return q.numRowsAffected() == 1;
        });
        c.out.integer(deleted ? 1 : 0);
    });

    d.handle("SepetHepsiniSil", [](Call& c) {
        const int carino = c.in.record<TSonucBilgisi>("bilgi")->FCARINO;
        store::inTransaction(c.store, [&](QSqlDatabase& db) {
            store::lockAccount(db, carino);
            QSqlQuery q = store::prepare(db, QStringLiteral("DELETE FROM SEPET WHERE CARINO = ?"));
            q.addBindValue(carino);
            store::exec(q);
        });
        c.out.integer(1);
    });
}

} // namespace srv
