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
#include <map>
#include <vector>

namespace srv {

namespace {

using wire::Type;

// A shipped order keeps its dealer in the "Sevk Edilen" list this many days; older ones are history.
constexpr int kSevkGun = 30;
// The most dealers one statement of the list reads; ids beyond the list are padded with 0.
constexpr int kParca = 64;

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
QString scopeSql() { return QStringLiteral("C.AKTIF = 1 AND (C.CARINO = ? OR C.SATICINO = ?)"); }
void bindScope(QSqlQuery& q, const auth::Principal& p)
{
    q.addBindValue(p.account);
    q.addBindValue(p.representative);
}

QString sevkSiniri() { return store::dateText(QDate::currentDate().addDays(-kSevkGun)); }

const std::vector<wire::Column>& cariColumns()
{
    static const std::vector<wire::Column> c = columns({
        {"CARINO", Type::Integer},        {"CARIKOD", Type::Text},        {"CARIADI", Type::Text},
        {"SATICISI", Type::Text},         {"TLBAKIYE", Type::Float},      {"DURUM", Type::Text},
        {"SEPET", Type::Integer},         {"ALINDI", Type::Integer},      {"ONAYLANDI", Type::Integer},
        {"GORULDU", Type::Integer},       {"PARCALIHAZIRLANDI", Type::Integer}, {"HAZIRLANDI", Type::Integer},
        {"SEVKEDILDI", Type::Integer},    {"OZELKOD", Type::Text},        {"KOD1", Type::Text},
        {"KOD2", Type::Text},             {"KOD3", Type::Text},           {"KOD4", Type::Text},
        {"KOD5", Type::Text},             {"TEL1", Type::Text},           {"TEL2", Type::Text},
        {"ILCE", Type::Text},             {"IL", Type::Text},             {"GSM", Type::Text},
        {"YETKILI", Type::Text},          {"INDIRIM", Type::Float},       {"VADE", Type::Integer},
        {"VADEKONTROLGUN", Type::Integer}, {"VADEKONTROLAY", Type::Integer}, {"VERGIDAIRESI", Type::Text},
        {"VERGINO", Type::Text},          {"ADRES1", Type::Text},         {"ADRES2", Type::Text},
        {"ANAGRUP", Type::Text},          {"ALTGRUP", Type::Text},        {"FAX1", Type::Text},
        {"FAX2", Type::Text},             {"EMAIL", Type::Text},
    });
    return c;
}

// The rows of the dealers list for the given accounts, in the given order: contact data, balance with
// its debit/credit marker, basket lines and orders per state.
void writeDealers(Call& c, const std::vector<int>& ids)
{
    QString marks;
    for (int i = 0; i < kParca; ++i)
        marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
    QString states;
    for (int durum = 1; durum <= 6; ++durum)
        states += QStringLiteral(", (SELECT COUNT(*) FROM SIPARIS O WHERE O.CARINO = C.CARINO AND O.DURUM = %1%2)")
                      .arg(durum)
                      .arg(durum == 6 ? QStringLiteral(" AND O.TARIH >= ?") : QString());
    QSqlQuery& q = store::cachedQuery(c.store.db(), QStringLiteral(
        "SELECT C.CARINO, C.CARIKOD, C.CARIADI, COALESCE(S.ADI, ''), "
        "(SELECT COALESCE(SUM(H.BORC), 0) - COALESCE(SUM(H.ALACAK), 0) FROM CARIHAREKET H WHERE H.CARINO = C.CARINO), "
        "(SELECT COUNT(*) FROM SEPET B WHERE B.CARINO = C.CARINO)") + states + QStringLiteral(
        ", C.OZELKOD, C.KOD1, C.KOD2, C.KOD3, C.KOD4, C.KOD5, C.TEL1, C.TEL2, C.ILCE, C.IL, C.GSM, C.YETKILI, "
        "COALESCE(I.IND1, 0), C.VADE, C.VADEKONTROLGUN, C.VADEKONTROLAY, C.VERGIDAIRESI, C.VERGINO, C.ADRES1, "
        "C.ADRES2, C.ANAGRUP, C.ALTGRUP, C.FAX1, C.FAX2, C.EMAIL "
        "FROM CARI C LEFT JOIN SATICI S ON S.SATICINO = C.SATICINO "
        "LEFT JOIN CARIINDIRIM I ON I.CARINO = C.CARINO AND I.ANAGRUP = '' WHERE C.CARINO IN (") + marks + u')');
    std::map<int, std::size_t> rank;
    for (std::size_t i = 0; i < ids.size(); ++i)
        rank.emplace(ids[i], i);
    std::vector<std::vector<QVariant>> rows(ids.size());
    const QString sinir = sevkSiniri();
    for (std::size_t from = 0; from < ids.size(); from += kParca) {
        q.bindValue(0, sinir);
        for (int i = 0; i < kParca; ++i)
            q.bindValue(1 + i, from + std::size_t(i) < ids.size() ? ids[from + std::size_t(i)] : 0);
        store::exec(q);
        const int count = q.record().count();
        while (q.next()) {
            std::vector<QVariant>& row = rows[rank.at(q.value(0).toInt())];
            row.reserve(cariColumns().size());
            for (int col = 0; col < 5; ++col)
                row.push_back(q.value(col));
            const double bakiye = para::Yuvarla(q.value(4).toDouble());
            row[4] = bakiye;
            // B: the dealer owes; A: the dealer is owed.
            row.push_back(bakiye > 0 ? QStringLiteral("B") : bakiye < 0 ? QStringLiteral("A") : QStringLiteral(""));
            for (int col = 5; col < count; ++col)
                row.push_back(q.value(col));
        }
        q.finish();
    }
    const auto& cols = cariColumns();
    c.out.beginTable(cols);
    for (const auto& row : rows) {
        if (row.size() != cols.size())
            continue; // deleted between the two statements
        c.out.beginRow();
        for (std::size_t i = 0; i < cols.size(); ++i)
            writeCell(c.out, row[i], cols[i]);
        c.out.endRow();
    }
    c.out.endTable();
}

// All words of the search must appear in the dealer's code, name, contact, place or special code;
// compared in the catalogue's folded capitals, so "ı", "i" and "İ" find each other.
std::vector<int> search(Call& c, const QString& aranan)
{
    const QStringList words = store::searchKey(aranan).split(u' ', Qt::SkipEmptyParts);
    QSqlQuery& q = store::cachedQuery(c.store.db(), QStringLiteral(
        "SELECT C.CARINO, C.CARIKOD || ' ' || C.CARIADI || ' ' || C.YETKILI || ' ' || C.ILCE || ' ' || C.IL || ' ' || "
        "C.OZELKOD FROM CARI C WHERE ") + scopeSql() + QStringLiteral(" ORDER BY C.CARIADI, C.CARINO"));
    bindScope(q, *c.caller);
    store::exec(q);
    std::vector<int> ids;
    while (q.next()) {
        if (!words.isEmpty()) {
            const QString key = store::searchKey(q.value(1).toString());
            if (!std::all_of(words.begin(), words.end(), [&](const QString& w) { return key.contains(w); }))
                continue;
        }
        ids.push_back(q.value(0).toInt());
    }
    q.finish();
    return ids;
}

// The condition a dealer meets to be on list n: 1 basket lines, 2 to 7 orders in state n - 1.
QString listCondition(int n)
{
    if (n == 1)
        return QStringLiteral("EXISTS (SELECT 1 FROM SEPET B WHERE B.CARINO = C.CARINO)");
    return QStringLiteral("EXISTS (SELECT 1 FROM SIPARIS O WHERE O.CARINO = C.CARINO AND O.DURUM = %1%2)")
        .arg(n - 1)
        .arg(n == 7 ? QStringLiteral(" AND O.TARIH >= ?") : QString());
}

std::vector<int> listOf(Call& c, int n)
{
    QSqlQuery& q = store::cachedQuery(c.store.db(), QStringLiteral("SELECT C.CARINO FROM CARI C WHERE ") + scopeSql() +
                                                        QStringLiteral(" AND ") + listCondition(n) +
                                                        QStringLiteral(" ORDER BY C.CARIADI, C.CARINO"));
    bindScope(q, *c.caller);
    if (n == 7)
        q.addBindValue(sevkSiniri());
    store::exec(q);
    std::vector<int> ids;
    while (q.next())
        ids.push_back(q.value(0).toInt());
    q.finish();
    return ids;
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
        writeDealers(c, search(c, aranan));
    });

    d.handle("CariSepetVer", [](Call& c) {
        requireRepresentative(c);
        const int n = c.in.integer("n");
        if (n < 1 || n > 7)
            throw CallError{400, QStringLiteral("Geçersiz liste numarası: %1").arg(n)};
        writeDealers(c, listOf(c, n));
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
        static const std::vector<wire::Column> cols{
            {QStringLiteral("SATICIADI"), Type::Text, 50}, {QStringLiteral("IDNO"), Type::Float, 0},
            {QStringLiteral("CARINO"), Type::Integer, 0},  {QStringLiteral("TARIH"), Type::Date, 0},
            {QStringLiteral("KUR"), Type::Text, 5},        {QStringLiteral("KURTL"), Type::Float, 0},
            {QStringLiteral("VERENIDNO"), Type::Integer, 0}, {QStringLiteral("KARGO"), Type::Text, 50},
            {QStringLiteral("TESLIM"), Type::Text, 50},    {QStringLiteral("VEREN"), Type::Text, 50},
            {QStringLiteral("CARIKOD"), Type::Text, 25},   {QStringLiteral("CARIADI"), Type::Text, 100},
            {QStringLiteral("DURUM"), Type::Text, 100},    {QStringLiteral("KARGOADI"), Type::Text, 50},
            {QStringLiteral("VERGI"), Type::Float, 0},     {QStringLiteral("NETTUTAR"), Type::Float, 0},
            {QStringLiteral("TUTAR"), Type::Float, 0}};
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
        static const std::vector<wire::Column> cols{
            {QStringLiteral("BARKOD"), Type::Text, 50},   {QStringLiteral("KOD"), Type::Text, 50},
            {QStringLiteral("ADI"), Type::Text, 100},     {QStringLiteral("DEPARTMAN"), Type::Text, 50},
            {QStringLiteral("MIKTAR"), Type::Float, 0},   {QStringLiteral("NETTUTAR"), Type::Float, 0},
            {QStringLiteral("TLVERGI"), Type::Float, 0},  {QStringLiteral("TUTAR"), Type::Float, 0}};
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
