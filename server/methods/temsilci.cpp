// Representatives: the customer selection (CariAra, CariSepetVer, SepetSayisi, TusSonuclariVer) and
// the reports (RaporAlinanSiparisler, RaporEnCokSatilanStoklar, RaporGetir). Only account types 1 and 2
// call them, and they read only the caller's own account and the dealers it represents.
#include "auth/principal.h"
#include "http/dispatch.h"
#include "methods/methods.h"
#include "methods/sqltable.h"
#include "records.h"
#include "reports/reports.h"
#include "store/store.h"
#include "tutar.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace srv {

namespace {

// A shipped order keeps its dealer in the "Sevk Edilen" list this many days; older ones are history.
constexpr int kSevkGun = 30;

void requireRepresentative(const Call& c)
{
    if (!c.caller->isRepresentative()) {
        c.log(QStringLiteral("%1: hesap tipi %2 temsilci işlemi çağırdı, kullanıcı %3")
                  .arg(QString::fromUtf8(c.op.name.data(), qsizetype(c.op.name.size())))
                  .arg(c.caller->type)
                  .arg(c.caller->user));
        throw CallError{403, QStringLiteral("Bu işlem için yetkiniz yok.")};
    }
}

// The caller's own account and the active accounts it represents.
QString scopeSql(const QString& alias = QStringLiteral("C"))
{
    return QStringLiteral("%1.AKTIF = 1 AND (%1.CARINO = ? OR %1.SATICINO = ?)").arg(alias);
}
void bindScope(QSqlQuery& q, const auth::Principal& p)
{
    q.addBindValue(p.account);
    q.addBindValue(p.representative);
}

// What a search of the dealers compares, folded in code.
QString searchedText()
{
    return QStringLiteral("C.CARIKOD || ' ' || C.CARIADI || ' ' || C.YETKILI || ' ' || C.ILCE || ' ' || C.IL || ' ' || C.OZELKOD");
}

QString sevkSiniri() { return store::dateText(QDate::currentDate().addDays(-kSevkGun)); }

const std::vector<wire::Column>& cariColumns()
{
    static const std::vector<wire::Column> c = sonuc::kCariler.kolonlar();
    return c;
}

// Which of the caller's dealers a list shows, as a condition on the dealer's row under a given alias
// and the values of its placeholders; no text for all of them.
struct Dealers {
    std::function<QString(const QString& alias)> condition;
    QVariantList values;
};

// The dealers among the given accounts: one placeholder for any number of them.
Dealers accountsOf(bool sqlite, const std::vector<int>& ids)
{
    QStringList numbers;
    for (int id : ids)
        numbers << QString::number(id);
    const QString list = numbers.join(u',');
    if (sqlite)
        return {[](const QString& a) -> QString { return a + QStringLiteral(".CARINO IN (SELECT value FROM json_each(?))"); },
                {QStringLiteral("[%1]").arg(list)}};
    return {[](const QString& a) -> QString { return a + QStringLiteral(".CARINO = ANY (CAST(? AS INTEGER[]))"); },
            {QStringLiteral("{%1}").arg(list)}};
}

// The dealers list in one statement: contact data, balance, basket lines and orders per state of
// the caller's dealers that `which` keeps, by name.
//
// Both engines gather the figures in the statement. PostgreSQL does it in one grouped pass per table
// over the listed dealers: a subquery per dealer ran there as 8 subplans a dealer, each scanning the
// small basket and order tables (0.6 s for 2,000 dealers against 25 ms grouped). SQLite runs a
// subquery per dealer as an index seek in its own process, which costs it less than grouping the
// statement rows through a temporary index (18 ms against 46 ms for 2,000 dealers).
QString dealersSql(bool sqlite, const Dealers& which)
{
    const auto listed = [&](const QString& alias) -> QString {
        return scopeSql(alias) +
               (which.condition ? QStringLiteral(" AND ") + which.condition(alias) : QString());
    };
    QString figures, joins;
    if (sqlite) {
        figures = QStringLiteral(
            "(SELECT COALESCE(SUM(H.BORC), 0) - COALESCE(SUM(H.ALACAK), 0) FROM CARIHAREKET H WHERE H.CARINO = C.CARINO), "
            "(SELECT COUNT(*) FROM SEPET B WHERE B.CARINO = C.CARINO)");
        for (int durum = 1; durum <= 6; ++durum)
            figures += QStringLiteral(", (SELECT COUNT(*) FROM SIPARIS O WHERE O.CARINO = C.CARINO AND O.DURUM = %1%2)")
                           .arg(durum)
                           .arg(durum == 6 ? QStringLiteral(" AND O.TARIH >= ?") : QString());
    } else {
        // X is the dealer a grouped row belongs to.
        figures = QStringLiteral("COALESCE(H.BAKIYE, 0), COALESCE(B.SAYI, 0)");
        QString states;
        for (int durum = 1; durum <= 6; ++durum) {
            figures += QStringLiteral(", COALESCE(O.D%1, 0)").arg(durum);
            states += QStringLiteral(", SUM(CASE WHEN O.DURUM = %1%2 THEN 1 ELSE 0 END) AS D%1")
                          .arg(durum)
                          .arg(durum == 6 ? QStringLiteral(" AND O.TARIH >= ?") : QString());
        }
        const QString x = listed(QStringLiteral("X"));
        joins = QStringLiteral(" LEFT JOIN (SELECT H.CARINO, SUM(H.BORC) - SUM(H.ALACAK) AS BAKIYE FROM CARIHAREKET H "
                               "JOIN CARI X ON X.CARINO = H.CARINO WHERE ") + x +
                QStringLiteral(" GROUP BY H.CARINO) H ON H.CARINO = C.CARINO LEFT JOIN (SELECT B.CARINO, COUNT(*) AS SAYI "
                               "FROM SEPET B JOIN CARI X ON X.CARINO = B.CARINO WHERE ") + x +
                QStringLiteral(" GROUP BY B.CARINO) B ON B.CARINO = C.CARINO LEFT JOIN (SELECT O.CARINO") + states +
                QStringLiteral(" FROM SIPARIS O JOIN CARI X ON X.CARINO = O.CARINO WHERE ") + x +
                QStringLiteral(" GROUP BY O.CARINO) O ON O.CARINO = C.CARINO");
    }
    return QStringLiteral("SELECT C.CARINO, C.CARIKOD, C.CARIADI, COALESCE(S.ADI, ''), ") + figures + QStringLiteral(
        ", C.OZELKOD, C.KOD1, C.KOD2, C.KOD3, C.KOD4, C.KOD5, C.TEL1, C.TEL2, C.ILCE, C.IL, C.GSM, C.YETKILI, "
        "COALESCE(I.IND1, 0), C.VADE, C.VADEKONTROLGUN, C.VADEKONTROLAY, C.VERGIDAIRESI, C.VERGINO, C.ADRES1, "
        "C.ADRES2, C.ANAGRUP, C.ALTGRUP, C.FAX1, C.FAX2, C.EMAIL "
        "FROM CARI C LEFT JOIN SATICI S ON S.SATICINO = C.SATICINO "
        "LEFT JOIN CARIINDIRIM I ON I.CARINO = C.CARINO AND I.ANAGRUP = ''") + joins + QStringLiteral(" WHERE ") +
        listed(QStringLiteral("C")) + QStringLiteral(" ORDER BY C.CARIADI, C.CARINO");
}

// The rows of the dealers list, with the debit/credit marker of each balance.
void writeDealers(Call& c, const Dealers& which)
{
    const bool sqlite = c.store.isSqlite();
    QSqlQuery& q = store::cachedQuery(c.store.db(), dealersSql(sqlite, which));
    const auto bindListed = [&] {
        bindScope(q, *c.caller);
        for (const QVariant& v : which.values)
            q.addBindValue(v);
    };
    if (!sqlite) {
        bindListed();
        bindListed();
    }
    q.addBindValue(sevkSiniri());
    if (!sqlite)
        bindListed();
    bindListed();
    store::exec(q);

    // The query brings every column but the marker D, which follows the balance.
    static_assert(sonuc::kCariler.sira("TLBAKIYE") == 4 && sonuc::kCariler.sira("DURUM") == 5);
    const auto& cols = cariColumns();
    const int count = int(cols.size()) - 1; // the query has every column but the marker
    c.out.beginTable(cols);
    while (q.next()) {
        c.out.beginRow();
        for (int col = 0; col < 4; ++col)
            writeCell(c.out, q.value(col), cols[std::size_t(col)]);
        const double bakiye = para::Yuvarla(q.value(4).toDouble());
        writeCell(c.out, bakiye, cols[4]);
        // B: the dealer owes; A: the dealer is owed.
        writeCell(c.out, bakiye > 0 ? QStringLiteral("B") : bakiye < 0 ? QStringLiteral("A") : QString(), cols[5]);
        for (int col = 5; col < count; ++col)
            writeCell(c.out, q.value(col), cols[std::size_t(col) + 1]);
        c.out.endRow();
    }
    q.finish();
    c.out.endTable();
}

// The condition a dealer (under alias) meets to be on list n: 1 basket lines, 2 to 7 orders in
// state n - 1.
QString listCondition(int n, const QString& alias = QStringLiteral("C"))
{
    if (n == 1)
        return QStringLiteral("EXISTS (SELECT 1 FROM SEPET B WHERE B.CARINO = %1.CARINO)").arg(alias);
    return QStringLiteral("EXISTS (SELECT 1 FROM SIPARIS O WHERE O.CARINO = %1.CARINO AND O.DURUM = %2%3)")
        .arg(alias)
        .arg(n - 1)
        .arg(n == 7 ? QStringLiteral(" AND O.TARIH >= ?") : QString());
}

// The caller's dealers whose code, name, contact, place or special code hold every word of the
// search, compared in the catalogue's folded capitals, so "ı", "i" and "İ" find each other; all of
// them for no words.
Dealers matching(Call& c, const QString& aranan)
{
    const QStringList words = store::searchKey(aranan).split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    QSqlQuery& q = store::cachedQuery(c.store.db(), QStringLiteral("SELECT C.CARINO, ") + searchedText() +
                                                        QStringLiteral(" FROM CARI C WHERE ") + scopeSql());
    bindScope(q, *c.caller);
    store::exec(q);
    std::vector<int> ids;
    while (q.next()) {
        const QString key = store::searchKey(q.value(1).toString());
        if (std::all_of(words.begin(), words.end(), [&](const QString& w) { return key.contains(w); }))
            ids.push_back(q.value(0).toInt());
    }
    q.finish();
    return accountsOf(c.store.isSqlite(), ids);
}

int countOf(Call& c, int n)
{
    QSqlQuery& q = store::cachedQuery(c.store.db(), QStringLiteral("SELECT COUNT(*) FROM CARI C WHERE ") + scopeSql() +
                                                        QStringLiteral(" AND ") + listCondition(n));
    bindScope(q, *c.caller);
    if (n == 7)
        q.addBindValue(sevkSiniri());
    store::exec(q);
    const int n_ = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n_;
}

// A date of the reports: a finite day count of a valid date.
QDate dayOf(const Call& c, std::string_view name)
{
    const double v = c.in.real(name);
    // Beyond the year 9999 the conversion to milliseconds would overflow.
    const QDate d = std::isfinite(v) && std::abs(v) < 2958466 ? wire::fromDayCount(v).date() : QDate();
    if (!d.isValid())
        throw CallError{400, QStringLiteral("Geçersiz tarih.")};
    return d;
}

// A report over the caller's dealers between the call's two days, both included: `sql` ends its
// condition with "DAY >= ? AND DAY < ? AND " (the first day, the day after the last), the caller's
// scope on the column `account` follows, then `tail`. `leading` are bound before the two days.
QSqlQuery dateRangeReport(Call& c, const QString& account, const QString& sql, const QString& tail,
                          const QVariantList& leading = {})
{
    const QDate t1 = dayOf(c, "tarih1"), t2 = dayOf(c, "tarih2");
    const auth::ScopeCondition scope = auth::scopeCondition(*c.caller, account);
    QSqlQuery q = store::prepare(c.store.db(), sql + scope.sql + tail);
    for (const QVariant& v : leading)
        q.addBindValue(v);
    q.addBindValue(store::dateText(t1));
    q.addBindValue(store::dateText(t2.addDays(1)));
    for (const QVariant& v : scope.values)
        q.addBindValue(v);
    store::exec(q);
    return q;
}

} // namespace

void registerTemsilci(Dispatcher& d)
{
    d.handle("CariAra", [](Call& c) {
        requireRepresentative(c);
        const QString aranan = c.in.text("aranan");
        if (aranan.size() > 200)
            throw CallError{400, QStringLiteral("Arama metni en fazla 200 karakter olabilir.")};
        writeDealers(c, matching(c, aranan));
    });

    d.handle("CariSepetVer", [](Call& c) {
        requireRepresentative(c);
        const int n = c.in.integer("n");
        if (n < 1 || n > 7)
            throw CallError{400, QStringLiteral("Geçersiz liste numarası: %1").arg(n)};
        writeDealers(c, {[n](const QString& alias) { return listCondition(n, alias); },
                         n == 7 ? QVariantList{sevkSiniri()} : QVariantList{}});
    });

    // The dealers with something in their basket.
    d.handle("SepetSayisi", [](Call& c) {
        requireRepresentative(c);
        c.out.integer(countOf(c, 1));
    });

    // The dealers with orders in each state: the numbers the state buttons list.
    d.handle("TusSonuclariVer", [](Call& c) {
        requireRepresentative(c);
        TTusSonuclari t;
        t.FAlindi = countOf(c, 2);
        t.FOnaylandi = countOf(c, 3);
        t.FGoruldu = countOf(c, 4);
        t.FParcaliHazirlandi = countOf(c, 5);
        t.FHazirlandi = countOf(c, 6);
        t.FSevkEdildi = countOf(c, 7);
        c.out.record(&t);
    });

    // The orders of the caller's dealers dated within the two days (both included).
    d.handle("RaporAlinanSiparisler", [](Call& c) {
        requireRepresentative(c);
        QSqlQuery q = dateRangeReport(c, QStringLiteral("O.CARINO"), QStringLiteral(
            "SELECT COALESCE(S.ADI, ''), O.IDNO, O.CARINO, O.TARIH, O.KUR, O.KURTL, O.VERENIDNO, "
            "COALESCE(KT.ADI, ''), COALESCE(T.ADI, ''), O.VEREN, C.CARIKOD, C.CARIADI, COALESCE(D.ADI, ''), "
            "COALESCE(KF.ADI, ''), O.VERGI, O.NETTUTAR, O.TUTAR FROM SIPARIS O JOIN CARI C ON C.CARINO = O.CARINO "
            "LEFT JOIN SATICI S ON S.SATICINO = C.SATICINO LEFT JOIN KARGOTURU KT ON KT.KARGOTURNO = O.KARGOTURNO "
            "LEFT JOIN TESLIMCINSI T ON T.TESLIMNO = O.TESLIMNO LEFT JOIN SIPARISDURUM D ON D.DURUM = O.DURUM "
            "LEFT JOIN KARGOFIRMA KF ON KF.SIRANO = O.KARGOFIRMANO "
            "WHERE O.TARIH >= ? AND O.TARIH < ? AND "), QStringLiteral(" ORDER BY O.TARIH, O.IDNO"));
        static const std::vector<wire::Column> cols = sonuc::kRaporSiparisleri.kolonlar();
        writeTable(c.out, q, cols);
    });

    // What the caller's dealers bought in the date range, net of returns, most sold first.
    d.handle("RaporEnCokSatilanStoklar", [](Call& c) {
        requireRepresentative(c);
        const QString iade = QStringLiteral("İade");
        QSqlQuery q = dateRangeReport(c, QStringLiteral("H.STOKHAR_CARINO"), QStringLiteral(
            "SELECT S.BARKOD, S.KOD, S.ADI, S.DEPARTMAN, SUM(H.STOKHAR_MIKTAR * CASE WHEN H.STOKHAR_HAREKETTIPI = ? THEN -1 ELSE 1 END), "
            "SUM(H.STOKHAR_NETTLTUTAR * CASE WHEN H.STOKHAR_HAREKETTIPI = ? THEN -1 ELSE 1 END), "
            "SUM(H.STOKHAR_TLVERGI * CASE WHEN H.STOKHAR_HAREKETTIPI = ? THEN -1 ELSE 1 END), "
            "SUM((H.STOKHAR_NETTLTUTAR + H.STOKHAR_TLVERGI) * CASE WHEN H.STOKHAR_HAREKETTIPI = ? THEN -1 ELSE 1 END) "
            "FROM STOKHAR H JOIN STOK S ON S.STOK_STOKNO = H.STOKHAR_STOKNO "
            "WHERE H.STOKHAR_HAREKETTARIHI >= ? AND H.STOKHAR_HAREKETTARIHI < ? AND "),
            QStringLiteral(" GROUP BY S.STOK_STOKNO, S.BARKOD, S.KOD, S.ADI, S.DEPARTMAN ORDER BY 5 DESC, S.BARKOD"),
            {iade, iade, iade, iade});
        static const std::vector<wire::Column> cols = sonuc::kRaporStoklari.kolonlar();
        writeTable(c.out, q, cols, [](std::vector<QVariant>& cells) {
            for (std::size_t i = 5; i < cells.size(); ++i)
                cells[i] = para::Yuvarla(cells[i].toDouble());
        });
    });

    // A PDF drawn by the server: 6 the account summary (carino 0: all of the caller's dealers, their
    // receivables by due date), 7 the purchase/sales table of the date range per representative.
    d.handle("RaporGetir", [](Call& c) {
        requireRepresentative(c);
        const int raporno = c.in.integer("raporno");
        const int carino = c.in.integer("carino");
        const QDate t1 = dayOf(c, "tarih1"), t2 = dayOf(c, "tarih2");
        reports::Document doc;
        if (raporno == 6)
            doc = carino == 0 ? reports::receivablesDue(c.store.db(), *c.caller, t1)
                              : reports::accountSummary(c.store.db(), carino, t1);
        else if (raporno == 7)
            doc = reports::purchaseSales(c.store.db(), *c.caller, t1, t2);
        else
            throw CallError{400, QStringLiteral("Bilinmeyen rapor numarası: %1").arg(raporno)};
        QByteArray pdf;
        try {
            pdf = reports::renderPdf(doc);
        } catch (const reports::RenderError& e) {
            c.log(QStringLiteral("RaporGetir: %1").arg(QString::fromUtf8(e.what())));
            throw CallError{503, QStringLiteral("Rapor şu anda hazırlanamıyor.")};
        }
        c.out.largeint(pdf.size());
        c.out.stream(pdf);
    });
}

} // namespace srv
