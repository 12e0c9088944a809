// Account: CariEkstreVer (statement), FaturaGetir and FaturaAltGetir (an invoice's lines and totals),
// Tahsilat and SanalposSiranoVer (a payment's entries and its card payment), SAnalPosPdfVer (that
// payment's receipt), CariDurumVer (the balance as text) and CariVadeGunGecmismiBul (the overdue warning).
#include "auth/principal.h"
#include "http/dispatch.h"
#include "methods/mahsup.h"
#include "methods/methods.h"
#include "methods/sqltable.h"
#include "store/store.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariant>

namespace srv {

namespace {

const std::vector<wire::Column>& statementColumns()
{
    static const std::vector<wire::Column> c = sonuc::kEkstre.kolonlar();
    return c;
}

const std::vector<wire::Column>& invoiceLineColumns()
{
    static const std::vector<wire::Column> c = sonuc::kFaturaSatirlari.kolonlar();
    return c;
}

const std::vector<wire::Column>& invoiceTotalColumns()
{
    static const std::vector<wire::Column> c = sonuc::kFaturaToplami.kolonlar();
    return c;
}

// The payment window shows the field names themselves as captions, so they are Turkish words.
const std::vector<wire::Column>& paymentColumns()
{
    static const std::vector<wire::Column> c = sonuc::kTahsilat.kolonlar();
    return c;
}

// Runs a query bound to values then the scope's values.
// Runs a query whose WHERE clause ends with the scope condition, bound to values then the scope's
// values; tail (without parameters) follows the condition.
QSqlQuery scoped(Call& c, const QString& sql, const QVariantList& values, const auth::ScopeCondition& scope,
                 const QString& tail = {})
{
    QSqlQuery q = store::prepare(c.store.db(), sql + scope.sql + tail);
    for (const QVariant& v : values)
        q.addBindValue(v);
    for (const QVariant& v : scope.values)
        q.addBindValue(v);
    store::exec(q);
    return q;
}

} // namespace

void registerCari(Dispatcher& d)
{
    // The account's movements in the order they happened; the dispatcher has checked the account.
    d.handle("CariEkstreVer", [](Call& c) {
        QSqlQuery q = store::prepare(c.store.db(), QStringLiteral(
            "SELECT CARINO, TARIH, TURADI, EVRAK, BORC, ALACAK, KUR, 0, ' ', IDNO, ACIKLAMA, VADE "
            "FROM CARIHAREKET WHERE CARINO = ? ORDER BY TARIH, IDNO"));
        q.addBindValue(c.in.integer("carino"));
        store::exec(q);
        writeTable(c.out, q, statementColumns());
    });

    // The lines of an invoice of that account; another dealer's invoice has none. A line whose rate
    // (KURTL) is 0 has no foreign-currency figures (empty cells): PostgreSQL fails a division by zero.
    d.handle("FaturaGetir", [](Call& c) {
        const auth::ScopeCondition scope = auth::scopeCondition(*c.caller, QStringLiteral("F.CARINO"));
        QSqlQuery q = scoped(c, QStringLiteral(
            "SELECT S.OEMNO, S.ADI, S.FINISHKOD, S.MARKA, S.MODEL, S.ANAGRUP, S.BIRIM, H.STOKHAR_MIKTAR, "
            "H.STOKHAR_TLBIRIMFIYATI, H.STOKHAR_TLTUTAR, H.STOKHAR_INDIRIM1, H.STOKHAR_INDIRIM2, H.STOKHAR_KDV, "
            "H.STOKHAR_TOPLAMINDIRIM, H.STOKHAR_TOPLAMMASRAF, H.STOKHAR_NETTLBIRIMFIYATI, H.STOKHAR_NETTLTUTAR, "
            "S.OZELKOD, S.BARKOD, H.STOKHAR_HAREKETTARIHI, F.EVRAKCINSI, F.EVRAKNO, H.STOKHAR_TLVERGI, "
            "F.IRSALIYEEVRAKNO, F.IRSALIYETARIHI, H.SATIRACIKLAMASI, H.STOKHAR_SAAT, H.STOKHAR_VADE, F.SIPARISIDNO, "
            "O.TARIH, F.IRSALIYETIP2, H.STOKHAR_INDIRIM3, H.STOKHAR_INDIRIM4, 0, 0, 0, 0, "
            "H.STOKHAR_TLBIRIMFIYATI / NULLIF(H.STOKHAR_KURTL, 0), H.STOKHAR_TLVERGI / NULLIF(H.STOKHAR_KURTL, 0), "
            "H.STOKHAR_TLTUTAR / NULLIF(H.STOKHAR_KURTL, 0), '', '', '', H.STOKHAR_MASRAF1, H.STOKHAR_MASRAF2, "
            "H.STOKHAR_TOPLAMINDIRIM / NULLIF(H.STOKHAR_KURTL, 0), H.STOKHAR_TOPLAMMASRAF / NULLIF(H.STOKHAR_KURTL, 0), "
            "H.STOKHAR_NETTLBIRIMFIYATI / NULLIF(H.STOKHAR_KURTL, 0), H.STOKHAR_NETTLTUTAR / NULLIF(H.STOKHAR_KURTL, 0), "
            "H.STOKHAR_KURTL, "
            "CASE WHEN F.SIPARISIDNO IS NULL THEN '' ELSE 'B2B' END, 0, S.KOD, 0, H.STOKHAR_CARINO, H.STOKHAR_KUR, "
            "COALESCE(T.ADI, ''), S.URETICIKODU, S.DPKOD, S.DIGERADI, S.PKOD, F.BELGENO, F.IDNO "
            "FROM STOKHAR H JOIN FATURA F ON F.IDNO = H.FATURAIDNO JOIN STOK S ON S.STOK_STOKNO = H.STOKHAR_STOKNO "
            "LEFT JOIN SATICI T ON T.SATICINO = F.SATICINO LEFT JOIN SIPARIS O ON O.IDNO = F.SIPARISIDNO "
            "WHERE F.IDNO = ? AND F.CARINO = ? AND "),
            {c.in.integer("idnosu"), c.in.integer("carino")}, scope, QStringLiteral(" ORDER BY H.STOKHAR_NO"));
        writeTable(c.out, q, invoiceLineColumns());
    });

    // An invoice's totals, one row; none for another dealer's invoice.
    d.handle("FaturaAltGetir", [](Call& c) {
        const auth::ScopeCondition scope = auth::scopeCondition(*c.caller, QStringLiteral("F.CARINO"));
        QSqlQuery q = scoped(c, QStringLiteral(
            "SELECT F.TOPLAM, F.TOPLAMINDIRIM, F.MATRAH, F.KDVTUTAR, F.KDVDAHIL FROM FATURA F WHERE F.IDNO = ? AND "),
            {c.in.integer("idnosu")}, scope);
        writeTable(c.out, q, invoiceTotalColumns());
    });

    // The entries of a payment or collection; none for another dealer's.
    d.handle("Tahsilat", [](Call& c) {
        const auth::ScopeCondition scope = auth::scopeCondition(*c.caller, QStringLiteral("H.CARINO"));
        QSqlQuery q = scoped(c, QStringLiteral(
            "SELECT T.TARIH, T.TURU, T.CINS, T.VADE, T.TUTAR, T.ACIKLAMA, T.EVRAKNO, T.REF, T.SAAT, T.KUR, T.KURTL, "
            "T.DOVIZTUTAR FROM TAHSILAT T JOIN CARIHAREKET H ON H.IDNO = T.IDNO WHERE T.IDNO = ? AND "),
            {c.in.integer("idnosu")}, scope);
        writeTable(c.out, q, paymentColumns());
    });

    // The card payment behind a collection, 0 when there is none (or it is another dealer's).
    d.handle("SanalposSiranoVer", [](Call& c) {
        const auth::ScopeCondition scope = auth::scopeCondition(*c.caller, QStringLiteral("H.CARINO"));
        QSqlQuery q = scoped(c, QStringLiteral(
            "SELECT MIN(T.SANALPOSNO) FROM TAHSILAT T JOIN CARIHAREKET H ON H.IDNO = T.IDNO "
            "WHERE T.IDNO = ? AND T.SANALPOSNO IS NOT NULL AND "),
            {c.in.integer("idnosu")}, scope);
        c.out.integer(q.next() && !q.value(0).isNull() ? q.value(0).toInt() : 0);
    });

    // The stored receipt of a card payment; empty (length 0) for another dealer's or a missing one.
    d.handle("SAnalPosPdfVer", [](Call& c) {
        const auth::ScopeCondition scope = auth::scopeCondition(*c.caller, QStringLiteral("P.CARINO"));
        QSqlQuery q = scoped(c, QStringLiteral("SELECT P.DEKONT FROM SANALPOS P WHERE P.SIRANO = ? AND "),
                             {c.in.integer("sirano")}, scope);
        const QByteArray pdf = q.next() ? q.value(0).toByteArray() : QByteArray();
        c.out.largeint(pdf.size());
        c.out.stream(pdf);
    });

    // The account's balance as the payment page shows it: "12.345,67 TL (B)", B owed, A in credit.
    // Of the rows up to today, as the account summary of today shows it.
    d.handle("CariDurumVer", [](Call& c) {
        const mahsup::Durum durum = mahsup::mahsupEt(mahsup::hareketler(c.store.db(), c.in.integer("carino"), QDate::currentDate()));
        c.out.text(mahsup::bakiyeMetni(durum.bakiye(), QStringLiteral(" TL")));
    });

    // The overdue warning: empty unless some debt is unpaid past its due date plus the account's
    // grace days (VADEKONTROLGUN), after the credits were set against the oldest debts.
    d.handle("CariVadeGunGecmismiBul", [](Call& c) {
        const int carino = c.in.integer("carino");
        QSqlQuery t = store::prepare(c.store.db(), QStringLiteral("SELECT VADEKONTROLGUN FROM CARI WHERE CARINO = ?"));
        t.addBindValue(carino);
        store::exec(t);
        const int tolerans = t.next() ? t.value(0).toInt() : 0;
        const QDate bugun = QDate::currentDate();
        const mahsup::Durum durum = mahsup::mahsupEt(mahsup::hareketler(c.store.db(), carino, bugun));
        c.out.text(mahsup::gecikmeYazisi(mahsup::gecikme(durum, bugun, tolerans), bugun));
    });
}

} // namespace srv
