// Quick order and reorder: HizliSiparisCoz (a list of codes resolved in one call), HizliSepeteEkle (the
// resolved lines into the basket, all or nothing), TekrarSiparisVer (an earlier order's lines into the
// basket at today's prices).
#include "auth/principal.h"
#include "hizlisiparis.h"
#include "http/dispatch.h"
#include "methods/fiyat.h"
#include "methods/methods.h"
#include "methods/sepet.h"
#include "methods/sqltable.h"
#include "records.h"
#include "store/catalogue.h"
#include "store/store.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <optional>
#include <vector>

namespace srv {

namespace {

namespace cat = store::catalogue;
using Row = std::vector<QVariant>;

const std::vector<wire::Column>& resolutionColumns()
{
    static const std::vector<wire::Column> c = sonuc::kHizliSiparis.kolonlar();
    return c;
}
constexpr fiyat::PriceCells kHizliFiyatlari = fiyat::priceCells<sonuc::kHizliSiparis>();
constexpr int cSATIR = sonuc::kHizliSiparis.sira("SATIR"), cSONUC = sonuc::kHizliSiparis.sira("SONUC"),
              cSTOKNO = sonuc::kHizliSiparis.sira("STOK_STOKNO");
static_assert(cSTOKNO == cSONUC + 1 && cSONUC == cSATIR + 1, "the product's columns follow the line and its result");

// The active products that carry a code as their part code or as another code (OEM number, maker
// code), part codes first, at most as many as a code's candidates: the index kind, then the product's
// cells of the resolution table from STOK_STOKNO on, with the dealer's prices as the search gives them.
// Stock quantities are no column of it: dealers do not see them.
QString resolveSql()
{
    return QStringLiteral("SELECT A.TUR, S.STOK_STOKNO, S.BARKOD, S.ADI, S.MARKA, S.MODEL, S.URETICI, S.URETICIKODU, "
                          "S.OEMNO, S.BIRIM, S.KDV, %1, 0, 0, %2, %3, %4, %5, '', S.DURUM "
                          "FROM STOKARA A JOIN STOK S ON S.STOK_STOKNO = A.STOK_STOKNO%6 ")
               .arg(fiyat::priceExpression(), fiyat::rateExpression(1), fiyat::rateExpression(2),
                    fiyat::rateExpression(3), fiyat::rateExpression(4), fiyat::joins()) +
           QStringLiteral("WHERE A.ANAHTAR = ? AND A.TUR IN (%1, %2) AND S.AKTIF = 1 "
                          "ORDER BY A.TUR, S.BARKOD, S.STOK_STOKNO LIMIT %3")
               .arg(cat::PartCode)
               .arg(cat::OtherCode)
               .arg(hizli::kAdaySiniri);
}

// A row of the resolution table with every cell empty: 0 for numbers, an empty text otherwise.
Row emptyRow()
{
    Row r;
    for (const wire::Column& col : resolutionColumns())
        r.push_back(col.type == wire::Type::Text ? QVariant(QString()) : QVariant(0));
    return r;
}

struct Resolution {
    sonuc::HizliSonuc result = sonuc::kBulunamadi;
    std::vector<Row> products;
};

// One code: the single product of that part code; else the single product of that other code; else
// every product of either as a candidate, part codes first; else none.
Resolution resolve(QSqlQuery& q, int carino, const QString& key)
{
    q.bindValue(0, carino);
    q.bindValue(1, key);
    store::exec(q);
    std::vector<Row> part, other;
    const int productColumns = int(resolutionColumns().size()) - cSTOKNO;
    while (q.next()) {
        Row r = emptyRow();
        for (int c = 0; c < productColumns; ++c)
            r[std::size_t(cSTOKNO + c)] = q.value(1 + c);
        fiyat::completePrices(r, kHizliFiyatlari);
        (q.value(0).toInt() == cat::PartCode ? part : other).push_back(std::move(r));
    }
    q.finish();
    if (part.size() == 1)
        return {sonuc::kBulundu, std::move(part)};
    if (part.empty() && other.size() == 1)
        return {sonuc::kBulundu, std::move(other)};
    if (part.empty() && other.empty())
        return {};
    part.insert(part.end(), std::make_move_iterator(other.begin()), std::make_move_iterator(other.end()));
    return {sonuc::kAday, std::move(part)};
}

// How a refused line of a quick order names its product: its part code, or its number when the
// product is gone altogether.
QString productCode(const QSqlDatabase& db, int stokno)
{
    QSqlQuery& q = store::cachedQuery(db, QStringLiteral("SELECT BARKOD FROM STOK WHERE STOK_STOKNO = ?"));
    q.bindValue(0, stokno);
    store::exec(q);
    const QString code = q.next() ? q.value(0).toString() : QString::number(stokno);
    q.finish();
    return code;
}

[[noreturn]] void refuseLine(int n, const QString& code, const QString& why)
{
    throw CallError{400, QStringLiteral("%1. satır (%2): %3 Sepete hiçbir satır eklenmedi.").arg(n).arg(code, why)};
}

QString lowerFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

// An earlier order's line as it was stored.
struct OrderLine {
    int stokno = 0;
    QString barkod, adi;
    double miktar = 0;
};

// The lines of an order of carino that is within the caller's accounts, in the order details' order;
// nothing when there is no such order.
std::optional<std::vector<OrderLine>> orderLines(const QSqlDatabase& db, const auth::Principal& who, int carino, int idno)
{
    const auth::ScopeCondition scope = auth::scopeCondition(who, QStringLiteral("O.CARINO"));
    QSqlQuery q = store::prepare(db, QStringLiteral("SELECT L.STOKNO, L.BARKOD, L.STOKADI, L.MIKTAR FROM SIPARIS O "
                                                    "LEFT JOIN SIPARISSATIR L ON L.IDNO = O.IDNO "
                                                    "WHERE O.IDNO = ? AND O.CARINO = ? AND ") +
                                         scope.sql + QStringLiteral(" ORDER BY L.SIRANO"));
    q.addBindValue(idno);
    q.addBindValue(carino);
    for (const QVariant& v : scope.values)
        q.addBindValue(v);
    store::exec(q);
    std::optional<std::vector<OrderLine>> lines;
    while (q.next()) {
        if (!lines)
            lines.emplace();
        if (!q.value(0).isNull()) // an order without lines still is the order
            lines->push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble()});
    }
    return lines;
}

} // namespace

void registerHizli(Dispatcher& d)
{
    // Every code of the list in one call: a statement prepared once and run per distinct code, each an
    // exact look-up on the search index.
    d.handle("HizliSiparisCoz", [](Call& c) {
        const int carino = c.in.integer("carino");
        const std::optional<QStringList> codes = hizli::KodlariOku(c.in.text("kodlar"));
        if (!codes)
            throw CallError{400, QStringLiteral("Bir listede en çok %1 satır olabilir.").arg(hizli::kSatirSiniri)};
        QSqlQuery& q = store::cachedQuery(c.store.db(), resolveSql());
        QHash<QString, Resolution> resolved;
        const std::vector<wire::Column>& cols = resolutionColumns();
        const Row none = emptyRow();
        c.out.beginTable(cols);
        for (qsizetype i = 0; i < codes->size(); ++i) {
            const QString key = cat::codeKey(codes->at(i)).left(hizli::kKodUzunlugu);
            auto it = resolved.find(key);
            if (it == resolved.end())
                it = resolved.insert(key, key.isEmpty() ? Resolution{} : resolve(q, carino, key));
            const Resolution& r = it.value();
            for (Row row : r.products.empty() ? std::vector<Row>{none} : r.products) {
                row[cSATIR] = int(i);
                row[cSONUC] = int(r.result);
                writeRow(c.out, row, cols);
            }
        }
        c.out.endTable();
    });

    // Every line as a dealer's SepetEkle2 stores a new one, for a representative too (no price is sent),
    // in one transaction: one line refused leaves the basket as it was.
    d.handle("HizliSepeteEkle", [](Call& c) {
        const int carino = c.in.integer("carino");
        const std::optional<std::vector<hizli::Satir>> lines = hizli::SatirlariOku(c.in.text("satirlar"));
        if (!lines)
            throw CallError{400, QStringLiteral("Sepete eklenecek satırlar okunamadı: her satırda bir ürün numarası ve "
                                                "bir miktar olmalı, en çok %1 satır.")
                                     .arg(hizli::kSatirSiniri)};
        const int added = store::inTransaction(c.store, [&](QSqlDatabase& db) {
            store::lockAccount(db, carino); // a send of this basket sees all of the lines or none
            int n = 0;
            for (const hizli::Satir& s : *lines) {
                ++n;
                const auto refuse = [&](const QString& why) { refuseLine(n, productCode(db, s.stokno), why); };
                const std::optional<fiyat::Product> p = fiyat::product(db, carino, s.stokno);
                if (!p)
                    refuse(QStringLiteral("ürün satışta değil."));
                if (!sepet::allowedQuantity(s.miktar))
                    refuse(lowerFirst(sepet::quantityRule()));
                const sepet::LineInput l = sepet::dealersLine(*p, s.miktar);
                para::SatirTutarlari a;
                try {
                    a = sepet::amountsOf(l, p->kdv);
                } catch (const CallError& e) {
                    refuse(lowerFirst(e.text));
                }
                sepet::insertLine(db, *c.caller, carino, *p, l, a);
            }
            return n;
        });
        c.out.integer(added);
    });

    // The order's lines at today's prices and rates of the dealer, with their ordered quantities; lines
    // of products no longer sold stay out and are answered with EKLENDI 0.
    d.handle("TekrarSiparisVer", [](Call& c) {
        const int carino = c.in.integer("carino");
        const int idno = c.in.integer("idnosu");
        const std::vector<Row> rows = store::inTransaction(c.store, [&](QSqlDatabase& db) {
            store::lockAccount(db, carino);
            const std::optional<std::vector<OrderLine>> lines = orderLines(db, *c.caller, carino, idno);
            if (!lines)
                throw CallError{400, QStringLiteral("Sipariş bulunamadı.")};
            std::vector<Row> out;
            for (const OrderLine& line : *lines) {
                const std::optional<fiyat::Product> p = fiyat::product(db, carino, line.stokno);
                if (p) {
                    const sepet::LineInput l = sepet::dealersLine(*p, line.miktar);
                    sepet::insertLine(db, *c.caller, carino, *p, l, sepet::amountsOf(l, p->kdv));
                }
                out.push_back({line.stokno, line.barkod, line.adi, line.miktar, p ? 1 : 0});
            }
            return out;
        });
        static const std::vector<wire::Column> cols = sonuc::kTekrarSiparis.kolonlar();
        c.out.beginTable(cols);
        for (const Row& r : rows)
            writeRow(c.out, r, cols);
        c.out.endTable();
    });
}

} // namespace srv
