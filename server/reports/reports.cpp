// Report contents: the account summary, the bulk receivable due dates and the purchase/sales table.
#include "reports/reports.h"

#include "store/store.h"
#include "tutar.h"

#include <QCollator>
#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <map>

namespace reports {

namespace {

const QString kSale = QStringLiteral("Satış Faturası");
const QString kReturn = QStringLiteral("Satış İade Faturası");
const QString kCollection = QStringLiteral("Tahsilat");

QString dayText(const QDate& d) { return store::dateText(d); }

QString range(const QDate& from, const QDate& to)
{
    return QStringLiteral("Tarih Aralığı: %1 - %2").arg(date(from), date(to));
}

// "Bakiye" with the debit/credit marker the statement uses: B owes, A is owed.
QString balance(double v)
{
    if (std::abs(v) < 0.005)
        return amount(0);
    return amount(std::abs(v)) + (v > 0 ? QStringLiteral(" (B)") : QStringLiteral(" (A)"));
}

QCollator turkish()
{
    QCollator c{QLocale(QLocale::Turkish, QLocale::Turkey)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

struct Dealer {
    int carino = 0;
    QString code, name, rep;
    int dueDays = 0;
};

// The caller's dealers: its own account and those it represents, with their representative's name.
std::map<int, Dealer> dealersOf(const QSqlDatabase& db, const auth::Principal& p)
{
    const auth::ScopeCondition scope = auth::scopeCondition(p, QStringLiteral("C.CARINO"));
    QSqlQuery q = store::prepare(db, QStringLiteral(
        "SELECT C.CARINO, C.CARIKOD, C.CARIADI, COALESCE(S.ADI, ''), C.VADE FROM CARI C "
        "LEFT JOIN SATICI S ON S.SATICINO = C.SATICINO WHERE ") + scope.sql);
    for (const QVariant& v : scope.values)
        q.addBindValue(v);
    store::exec(q);
    std::map<int, Dealer> out;
    while (q.next())
        out[q.value(0).toInt()] = {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                   q.value(3).toString(), q.value(4).toInt()};
    return out;
}

// Dealers in the order the reports print them: by representative, then by name, Turkish alphabet.
std::vector<const Dealer*> sorted(const std::map<int, Dealer>& dealers)
{
    std::vector<const Dealer*> out;
    for (const auto& [no, d] : dealers)
        out.push_back(&d);
    const QCollator c = turkish();
    std::stable_sort(out.begin(), out.end(), [&](const Dealer* a, const Dealer* b) {
        if (const int r = c.compare(a->rep, b->rep))
            return r < 0;
        return c.compare(a->name, b->name) < 0;
    });
    return out;
}

QString representativeName(const QSqlDatabase& db, const auth::Principal& p)
{
    QSqlQuery q = store::prepare(db, QStringLiteral("SELECT ADI FROM SATICI WHERE SATICINO = ?"));
    q.addBindValue(p.representative);
    store::exec(q);
    return q.next() ? q.value(0).toString() : p.userName;
}

} // namespace

std::vector<OpenItem> openItems(const std::vector<Movement>& movements, int dueDays)
{
    std::vector<OpenItem> debts;
    double credit = 0;
    for (const Movement& m : movements) {
        credit += m.credit;
        if (m.debit > 0) {
            QDate due = store::dateFromText(m.due);
            if (!due.isValid())
                due = m.date.addDays(dueDays);
            debts.push_back({m.date, due, m.document, m.kind, m.debit, m.debit});
        }
    }
    // Payments settle the oldest debts first.
    std::stable_sort(debts.begin(), debts.end(), [](const OpenItem& a, const OpenItem& b) { return a.date < b.date; });
    std::vector<OpenItem> open;
    for (OpenItem& d : debts) {
        const double settled = std::min(credit, d.amount);
        credit -= settled;
        d.open = para::Yuvarla(d.amount - settled);
        if (d.open >= 0.005)
            open.push_back(d);
    }
    return open;
}

Document accountSummary(const QSqlDatabase& db, int carino, const QDate& asOf)
{
    QSqlQuery c = store::prepare(db, QStringLiteral(
        "SELECT C.CARIKOD, C.CARIADI, C.YETKILI, C.ADRES1, C.ADRES2, C.ILCE, C.IL, C.VERGIDAIRESI, C.VERGINO, "
        "C.TEL1, C.EMAIL, C.VADE, COALESCE(S.ADI, '') FROM CARI C LEFT JOIN SATICI S ON S.SATICINO = C.SATICINO "
        "WHERE C.CARINO = ?"));
    c.addBindValue(carino);
    store::exec(c);
    if (!c.next())
        throw store::StoreError(QStringLiteral("%1 numaralı cari yok").arg(carino));
    const int dueDays = c.value(11).toInt();
    Document d;
    d.title = QStringLiteral("CARİ ÖZETİ");
    d.subtitles << QStringLiteral("%1 tarihi itibarıyla").arg(date(asOf));
    const QString address = QStringList{c.value(3).toString(), c.value(4).toString()}.join(QLatin1Char(' ')).simplified();
    d.info = {{QStringLiteral("Cari Kodu:"), c.value(0).toString()},
              {QStringLiteral("Cari Adı:"), c.value(1).toString()},
              {QStringLiteral("Yetkili:"), c.value(2).toString()},
              {QStringLiteral("Adres:"), address},
              {QStringLiteral("İlçe / İl:"), c.value(5).toString() + QStringLiteral(" / ") + c.value(6).toString()},
              {QStringLiteral("Vergi D./No:"), c.value(7).toString() + QStringLiteral(" / ") + c.value(8).toString()},
              {QStringLiteral("Telefon:"), c.value(9).toString()},
              {QStringLiteral("E-posta:"), c.value(10).toString()},
              {QStringLiteral("Temsilci:"), c.value(12).toString()},
              {QStringLiteral("Vade (Gün):"), QString::number(dueDays)}};

    QSqlQuery h = store::prepare(db, QStringLiteral(
        "SELECT TARIH, EVRAK, TURADI, VADE, BORC, ALACAK FROM CARIHAREKET WHERE CARINO = ? AND TARIH <= ? "
        "ORDER BY TARIH, IDNO"));
    h.addBindValue(carino);
    h.addBindValue(dayText(asOf));
    store::exec(h);
    std::vector<Movement> moves;
    double debit = 0, credit = 0;
    while (h.next()) {
        Movement m{store::dateFromText(h.value(0).toString()), h.value(1).toString(), h.value(2).toString(),
                   h.value(3).toString(), h.value(4).toDouble(), h.value(5).toDouble()};
        debit += m.debit;
        credit += m.credit;
        moves.push_back(m);
    }
    d.info.push_back({QStringLiteral("Toplam Borç:"), amount(debit)});
    d.info.push_back({QStringLiteral("Toplam Alacak:"), amount(credit)});
    d.info.push_back({QStringLiteral("Bakiye:"), balance(para::Yuvarla(debit - credit))});

    d.columns = {{QStringLiteral("Tarih"), 1.1},          {QStringLiteral("Evrak No"), 1.6},
                 {QStringLiteral("İşlem"), 1.7},          {QStringLiteral("Vade Tarihi"), 1.1},
                 {QStringLiteral("Tutar"), 1.3, Align::Right}, {QStringLiteral("Açık Tutar"), 1.3, Align::Right},
                 {QStringLiteral("Gecikme Gün"), 1.3, Align::Right}};
    d.empty = QStringLiteral("Açık fatura bulunmamaktadır.");
    double total = 0, open = 0, overdue = 0;
    QDate oldest;
    for (const OpenItem& o : openItems(moves, dueDays)) {
        const qint64 late = o.due.daysTo(asOf);
        d.rows.push_back({Row::Data, {date(o.date), o.document, o.kind, date(o.due), amount(o.amount), amount(o.open),
                                      late > 0 ? QString::number(late) : QStringLiteral("-")}});
        total += o.amount;
        open += o.open;
        if (late > 0) {
            overdue += o.open;
            if (!oldest.isValid() || o.due < oldest)
                oldest = o.due;
        }
    }
    if (!d.rows.empty())
        d.rows.push_back({Row::Total, {QStringLiteral("TOPLAM"), QString(), QStringLiteral("%1 fatura").arg(d.rows.size()),
                                       QString(), amount(total), amount(para::Yuvarla(open)), QString()}});
    d.notes << (overdue > 0 ? QStringLiteral("Vadesi geçmiş açık tutar: %1 TL (en eski vade %2).").arg(amount(overdue), date(oldest))
                            : QStringLiteral("Vadesi geçmiş açık fatura bulunmamaktadır."))
            << QStringLiteral("Açık tutar, yapılan ödemelerin en eski faturalardan başlayarak mahsup edilmesiyle bulunmuştur.");
    return d;
}

Document receivablesDue(const QSqlDatabase& db, const auth::Principal& caller, const QDate& asOf)
{
    const std::map<int, Dealer> dealers = dealersOf(db, caller);
    const auth::ScopeCondition scope = auth::scopeCondition(caller, QStringLiteral("H.CARINO"));
    QSqlQuery h = store::prepare(db, QStringLiteral(
        "SELECT H.CARINO, H.TARIH, H.EVRAK, H.TURADI, H.VADE, H.BORC, H.ALACAK FROM CARIHAREKET H "
        "WHERE H.TARIH <= ? AND ") + scope.sql + QStringLiteral(" ORDER BY H.CARINO, H.TARIH, H.IDNO"));
    h.addBindValue(dayText(asOf));
    for (const QVariant& v : scope.values)
        h.addBindValue(v);
    store::exec(h);
    std::map<int, std::vector<Movement>> moves;
    while (h.next())
        moves[h.value(0).toInt()].push_back({store::dateFromText(h.value(1).toString()), h.value(2).toString(),
                                             h.value(3).toString(), h.value(4).toString(), h.value(5).toDouble(),
                                             h.value(6).toDouble()});

    Document d;
    d.title = QStringLiteral("CARİ TOPLU ALACAK VADELERİ");
    d.subtitles << QStringLiteral("%1 tarihi itibarıyla").arg(date(asOf))
                << QStringLiteral("Temsilci: %1").arg(representativeName(db, caller));
    d.landscape = true;
    d.columns = {{QStringLiteral("Cari Kodu"), 1.1},
                 {QStringLiteral("Cari Adı"), 2.6},
                 {QStringLiteral("Bakiye"), 1.35, Align::Right},
                 {QStringLiteral("Vadesi Gelmemiş"), 1.5, Align::Right},
                 {QStringLiteral("1-30 Gün"), 1.15, Align::Right},
                 {QStringLiteral("31-60 Gün"), 1.15, Align::Right},
                 {QStringLiteral("61-90 Gün"), 1.15, Align::Right},
                 {QStringLiteral("90+ Gün"), 1.15, Align::Right},
                 {QStringLiteral("En Eski Vade"), 1.0, Align::Center}};
    d.empty = QStringLiteral("Temsilcinin carisi bulunmamaktadır.");
    constexpr int kBuckets = 5;
    double grand[kBuckets + 1] = {};
    double sub[kBuckets + 1] = {};
    QString group;
    bool any = false;
    const auto subtotal = [&] {
        if (!any)
            return;
        QStringList cells{QString(), group + QStringLiteral(" toplamı"), balance(para::Yuvarla(sub[0]))};
        for (int i = 1; i <= kBuckets; ++i)
            cells << amount(sub[i]);
        cells << QString();
        d.rows.push_back({Row::Subtotal, cells});
        std::fill(std::begin(sub), std::end(sub), 0.0);
    };
    for (const Dealer* dl : sorted(dealers)) {
        const std::vector<Movement>& m = moves[dl->carino];
        if (m.empty())
            continue;
        double bal = 0;
        for (const Movement& x : m)
            bal += x.debit - x.credit;
        double bucket[kBuckets] = {};
        QDate oldest;
        for (const OpenItem& o : openItems(m, dl->dueDays)) {
            const qint64 late = o.due.daysTo(asOf);
            bucket[late <= 0 ? 0 : late <= 30 ? 1 : late <= 60 ? 2 : late <= 90 ? 3 : 4] += o.open;
            if (late > 0 && (!oldest.isValid() || o.due < oldest))
                oldest = o.due;
        }
        if (dl->rep != group || !any) {
            subtotal();
            group = dl->rep;
            d.rows.push_back({Row::Group, {QStringLiteral("Temsilci: ") + (group.isEmpty() ? QStringLiteral("-") : group)}});
            any = true;
        }
        QStringList cells{dl->code, dl->name, balance(para::Yuvarla(bal))};
        sub[0] += bal;
        grand[0] += bal;
        for (int i = 0; i < kBuckets; ++i) {
            cells << amount(bucket[i]);
            sub[i + 1] += bucket[i];
            grand[i + 1] += bucket[i];
        }
        cells << date(oldest);
        d.rows.push_back({Row::Data, cells});
    }
    subtotal();
    if (any) {
        QStringList cells{QStringLiteral("GENEL"), QStringLiteral("TOPLAM"), balance(para::Yuvarla(grand[0]))};
        for (int i = 1; i <= kBuckets; ++i)
            cells << amount(grand[i]);
        cells << QString();
        d.rows.push_back({Row::Total, cells});
    }
    d.notes << QStringLiteral("Vade dilimleri, ödemelerin en eski faturalardan başlayarak mahsup edilmesinden sonra kalan açık tutarları gösterir.")
            << QStringLiteral("(B) borç bakiyesi, (A) alacak bakiyesi.");
    return d;
}

Document purchaseSales(const QSqlDatabase& db, const auth::Principal& caller, const QDate& from, const QDate& to)
{
    const std::map<int, Dealer> dealers = dealersOf(db, caller);
    const auth::ScopeCondition scope = auth::scopeCondition(caller, QStringLiteral("H.CARINO"));
    QSqlQuery h = store::prepare(db, QStringLiteral(
        "SELECT H.CARINO, "
        "SUM(CASE WHEN H.TARIH < ? THEN H.BORC - H.ALACAK ELSE 0 END), "
        "SUM(CASE WHEN H.TARIH >= ? AND H.TARIH <= ? AND H.TURADI = ? THEN H.BORC ELSE 0 END), "
        "SUM(CASE WHEN H.TARIH >= ? AND H.TARIH <= ? AND H.TURADI = ? THEN H.ALACAK ELSE 0 END), "
        "SUM(CASE WHEN H.TARIH >= ? AND H.TARIH <= ? AND H.TURADI = ? THEN H.ALACAK ELSE 0 END), "
        "SUM(CASE WHEN H.TARIH <= ? THEN H.BORC - H.ALACAK ELSE 0 END), "
        "SUM(CASE WHEN H.TARIH >= ? AND H.TARIH <= ? THEN 1 ELSE 0 END) "
        "FROM CARIHAREKET H WHERE H.TARIH <= ? AND ") + scope.sql + QStringLiteral(" GROUP BY H.CARINO"));
    const QString f = dayText(from), t = dayText(to);
    for (const QVariant& v : QVariantList{f, f, t, kSale, f, t, kReturn, f, t, kCollection, t, f, t, t})
        h.addBindValue(v);
    for (const QVariant& v : scope.values)
        h.addBindValue(v);
    store::exec(h);
    struct Figures {
        double opening = 0, sales = 0, returns = 0, collections = 0, closing = 0;
        int moves = 0;
    };
    std::map<int, Figures> figures;
    while (h.next())
        figures[h.value(0).toInt()] = {h.value(1).toDouble(), h.value(2).toDouble(), h.value(3).toDouble(),
                                       h.value(4).toDouble(), h.value(5).toDouble(), h.value(6).toInt()};

    Document d;
    d.title = QStringLiteral("CARİ ALIŞ SATIŞ TABLOSU (SATICILI)");
    d.subtitles << range(from, to) << QStringLiteral("Temsilci: %1").arg(representativeName(db, caller));
    d.landscape = true;
    d.columns = {{QStringLiteral("Cari Kodu"), 1.1},
                 {QStringLiteral("Cari Adı"), 2.6},
                 {QStringLiteral("Devir Bakiye"), 1.35, Align::Right},
                 {QStringLiteral("Satış"), 1.25, Align::Right},
                 {QStringLiteral("İade"), 1.1, Align::Right},
                 {QStringLiteral("Net Satış"), 1.25, Align::Right},
                 {QStringLiteral("Tahsilat"), 1.25, Align::Right},
                 {QStringLiteral("Dönem Sonu Bakiye"), 1.7, Align::Right}};
    d.empty = QStringLiteral("Bu tarih aralığında hareket bulunmamaktadır.");
    Figures sub, grand;
    QString group;
    bool any = false;
    const auto cellsOf = [](const Figures& x) {
        return QStringList{balance(para::Yuvarla(x.opening)), amount(x.sales), amount(x.returns),
                           amount(para::Yuvarla(x.sales - x.returns)), amount(x.collections),
                           balance(para::Yuvarla(x.closing))};
    };
    const auto add = [](Figures& a, const Figures& b) {
        a.opening += b.opening;
        a.sales += b.sales;
        a.returns += b.returns;
        a.collections += b.collections;
        a.closing += b.closing;
    };
    const auto subtotal = [&] {
        if (any)
            d.rows.push_back({Row::Subtotal, QStringList{QString(), group + QStringLiteral(" toplamı")} + cellsOf(sub)});
        sub = {};
    };
    for (const Dealer* dl : sorted(dealers)) {
        const auto it = figures.find(dl->carino);
        if (it == figures.end())
            continue;
        const Figures& x = it->second;
        // A dealer without movements in the range and without a balance has nothing to show.
        if (x.moves == 0 && std::abs(x.closing) < 0.005)
            continue;
        if (dl->rep != group || !any) {
            subtotal();
            group = dl->rep;
            d.rows.push_back({Row::Group, {QStringLiteral("Temsilci: ") + (group.isEmpty() ? QStringLiteral("-") : group)}});
            any = true;
        }
        d.rows.push_back({Row::Data, QStringList{dl->code, dl->name} + cellsOf(x)});
        add(sub, x);
        add(grand, x);
    }
    subtotal();
    if (any)
        d.rows.push_back({Row::Total, QStringList{QStringLiteral("GENEL"), QStringLiteral("TOPLAM")} + cellsOf(grand)});
    d.notes << QStringLiteral("Satış ve iade tutarları KDV dahildir. (B) borç bakiyesi, (A) alacak bakiyesi.");
    return d;
}

} // namespace reports
