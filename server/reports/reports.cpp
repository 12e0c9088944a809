// Report contents: the account summary, the bulk receivable due dates and the purchase/sales table.
#include "reports/reports.h"

#include "methods/mahsup.h"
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

namespace mahsup = srv::mahsup;

// Amounts in whole kuruş, as the set-off keeps them.
QString amountOf(qint64 kurus) { return amount(para::tl(kurus)); }

// Both ends go through date(), so an invalid date leaves its side of the range blank.
QString range(const QDate& from, const QDate& to)
{
    return QStringLiteral("Tarih Aralığı: %1 - %2").arg(date(from), date(to));
}

// "Bakiye" with the debit/credit marker the statement uses: B owes, A is owed.
QString balance(qint64 kurus) { return mahsup::bakiyeMetni(kurus); }

// Compares case-insensitively under the Turkish locale; used to order representatives and dealer
// names.
QCollator turkish()
{
    QCollator c{QLocale(QLocale::Turkish, QLocale::Turkey)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

// carino repeats the map key, so a Dealer pointer still carries it after sorting.
struct Dealer {
    int carino = 0;
    QString code, name, rep;
};

// The caller's dealers: its own account and those it represents, with their representative's name.
std::map<int, Dealer> dealersOf(const QSqlDatabase& db, const auth::Principal& p)
{
    // The scope gives an SQL condition on C.CARINO with positional placeholders. Its values must
    // be bound in the same order, which the loop below does.
    const auth::ScopeCondition scope = auth::scopeCondition(p, QStringLiteral("C.CARINO"));
    QSqlQuery q = store::prepare(db, QStringLiteral(
        "SELECT C.CARINO, C.CARIKOD, C.CARIADI, COALESCE(S.ADI, '') FROM CARI C "
        "LEFT JOIN SATICI S ON S.SATICINO = C.SATICINO WHERE ") + scope.sql);
    for (const QVariant& v : scope.values)
        q.addBindValue(v);
    store::exec(q);
    // Keyed by account number. A dealer whose SATICINO matches no SATICI row gets an empty rep
    // through COALESCE, which the reports print as "-".
    std::map<int, Dealer> out;
    while (q.next())
        out[q.value(0).toInt()] = {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                   q.value(3).toString()};
    return out;
}

// Dealers in the order the reports print them: by representative, then by name, Turkish alphabet.
std::vector<const Dealer*> sorted(const std::map<int, Dealer>& dealers)
{
    // These are pointers into the caller's map. They stay valid only while that map lives, and
    // each report keeps it alive for its whole loop.
    std::vector<const Dealer*> out;
    for (const auto& [no, d] : dealers)
        out.push_back(&d);
    const QCollator c = turkish();
    // stable_sort keeps the map's ascending account order for dealers whose representative and
    // name compare equal.
    std::stable_sort(out.begin(), out.end(), [&](const Dealer* a, const Dealer* b) {
        if (const int r = c.compare(a->rep, b->rep))
            return r < 0;
        return c.compare(a->name, b->name) < 0;
    });
    return out;
}

// Falls back to the caller's user name when no SATICI row matches its representative number.
QString representativeName(const QSqlDatabase& db, const auth::Principal& p)
{
    QSqlQuery q = store::prepare(db, QStringLiteral("SELECT ADI FROM SATICI WHERE SATICINO = ?"));
    q.addBindValue(p.representative);
    store::exec(q);
    return q.next() ? q.value(0).toString() : p.userName;
}

} // namespace

// An unknown account number throws StoreError before any document is built.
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
    Document d;
    d.title = QStringLiteral("CARİ ÖZETİ");
    d.subtitles << QStringLiteral("%1 tarihi itibarıyla").arg(date(asOf));
    // Joins the two address lines and simplifies the whitespace, so an empty second line leaves no
    // trailing space.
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
              {QStringLiteral("Vade (Gün):"), QString::number(c.value(11).toInt())}};

    // The set-off runs over movements up to asOf. Its debit total, credit total and balance follow
    // the ten contact pairs, giving 13 info pairs.
    const mahsup::Durum durum = mahsup::mahsupEt(mahsup::hareketler(db, carino, asOf));
    d.info.push_back({QStringLiteral("Toplam Borç:"), amountOf(durum.borc)});
    d.info.push_back({QStringLiteral("Toplam Alacak:"), amountOf(durum.alacak)});
    d.info.push_back({QStringLiteral("Bakiye:"), balance(durum.bakiye())});

    d.columns = {{QStringLiteral("Tarih"), 1.1},          {QStringLiteral("Evrak No"), 1.6},
                 {QStringLiteral("İşlem"), 1.7},          {QStringLiteral("Vade Tarihi"), 1.1},
                 {QStringLiteral("Tutar"), 1.3, Align::Right}, {QStringLiteral("Açık Tutar"), 1.3, Align::Right},
                 {QStringLiteral("Gecikme Gün"), 1.3, Align::Right}};
    d.empty = QStringLiteral("Açık fatura bulunmamaktadır.");
    // Amounts are summed as whole kuruş integers and formatted once, so the totals carry no
    // rounding from the printed cells.
    qint64 total = 0, open = 0;
    for (const mahsup::AcikBorc& o : durum.acik) {
        // A debt that is not yet late has zero or negative days and prints as "-".
        const qint64 late = o.gecikmeGunu(asOf);
        d.rows.push_back({Row::Data, {date(o.tarih), o.evrak, o.tur, date(o.vade), amountOf(o.tutar), amountOf(o.acik),
                                      late > 0 ? QString::number(late) : QStringLiteral("-")}});
        total += o.tutar;
        open += o.acik;
    }
    // At this point d.rows holds only data rows, so the count in the total row is the invoice
    // count. No total row is added when nothing is open.
    if (!d.rows.empty())
        d.rows.push_back({Row::Total, {QStringLiteral("TOPLAM"), QString(), QStringLiteral("%1 fatura").arg(d.rows.size()),
                                       QString(), amountOf(total), amountOf(open), QString()}});
    // The overdue amount picks the note. When it is positive, the note gives the amount and the
    // oldest due date; otherwise it says nothing is overdue.
    const mahsup::Gecikme overdue = mahsup::gecikme(durum, asOf, 0);
    d.notes << (overdue.tutar > 0 ? QStringLiteral("Vadesi geçmiş açık tutar: %1 TL (en eski vade %2).")
                                        .arg(amountOf(overdue.tutar), date(overdue.enEskiVade))
                                  : QStringLiteral("Vadesi geçmiş açık fatura bulunmamaktadır."))
            << QStringLiteral("Açık tutar, yapılan ödemelerin en eski faturalardan başlayarak mahsup edilmesiyle bulunmuştur.")
            << QStringLiteral("Vade tarihi olmayan borç kendi tarihinde vadelidir.");
    return d;
}

// One query fetches the movements of every account in the caller's scope up to asOf. Dealers are
// then walked in sorted order and grouped under their representative.
Document receivablesDue(const QSqlDatabase& db, const auth::Principal& caller, const QDate& asOf)
{
    const std::map<int, Dealer> dealers = dealersOf(db, caller);
    const auth::ScopeCondition scope = auth::scopeCondition(caller, QStringLiteral("H.CARINO"));
    // Not const, because moves[...] below inserts an empty list for a dealer without movements;
    // that dealer is then skipped.
    std::map<int, std::vector<mahsup::Hareket>> moves = mahsup::hareketler(db, scope.sql, scope.values, asOf);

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
    // There are five aging buckets: not yet due, 1-30, 31-60, 61-90 and over 90 days. In grand and
    // sub, index 0 holds the balance and indexes 1 to 5 hold the buckets.
    constexpr int kBuckets = 5;
    qint64 grand[kBuckets + 1] = {};
    qint64 sub[kBuckets + 1] = {};
    QString group;
    bool any = false;
    // Closes the running group. It does nothing before the first group; otherwise it pushes 9
    // cells to match the 9 columns and clears the running sums.
    const auto subtotal = [&] {
        if (!any)
            return;
        QStringList cells{QString(), group + QStringLiteral(" toplamı"), balance(sub[0])};
        for (int i = 1; i <= kBuckets; ++i)
            cells << amountOf(sub[i]);
        cells << QString();
        d.rows.push_back({Row::Subtotal, cells});
        std::fill(std::begin(sub), std::end(sub), 0);
    };
    for (const Dealer* dl : sorted(dealers)) {
        const std::vector<mahsup::Hareket>& m = moves[dl->carino];
        if (m.empty())
            continue;
        const mahsup::Durum durum = mahsup::mahsupEt(m);
        qint64 bucket[kBuckets] = {};
        for (const mahsup::AcikBorc& o : durum.acik) {
            const qint64 late = o.gecikmeGunu(asOf);
            // Days late choose the bucket. For example, 0 or less is not yet due, 30 goes to 1-30,
            // 45 to 31-60, and 91 to 90+.
            bucket[late <= 0 ? 0 : late <= 30 ? 1 : late <= 60 ? 2 : late <= 90 ? 3 : 4] += o.acik;
        }
        // Dealers are sorted by representative, so each representative forms one run. !any starts
        // the first group even when that representative's name is empty and equals the initial
        // group.
        if (dl->rep != group || !any) {
            subtotal();
            group = dl->rep;
            d.rows.push_back({Row::Group, {QStringLiteral("Temsilci: ") + (group.isEmpty() ? QStringLiteral("-") : group)}});
            any = true;
        }
        QStringList cells{dl->code, dl->name, balance(durum.bakiye())};
        // The signed balance is summed before it is formatted with its marker. Bucket i is added
        // at index i + 1.
        sub[0] += durum.bakiye();
        grand[0] += durum.bakiye();
        for (int i = 0; i < kBuckets; ++i) {
            cells << amountOf(bucket[i]);
            sub[i + 1] += bucket[i];
            grand[i + 1] += bucket[i];
        }
        cells << date(mahsup::gecikme(durum, asOf, 0).enEskiVade);
        d.rows.push_back({Row::Data, cells});
    }
    // Closes the last group. The grand total appears only if some dealer was printed; otherwise
    // the document's empty text shows.
    subtotal();
    if (any) {
        QStringList cells{QStringLiteral("GENEL"), QStringLiteral("TOPLAM"), balance(grand[0])};
        for (int i = 1; i <= kBuckets; ++i)
            cells << amountOf(grand[i]);
        cells << QString();
        d.rows.push_back({Row::Total, cells});
    }
    d.notes << QStringLiteral("Vade dilimleri, ödemelerin en eski faturalardan başlayarak mahsup edilmesinden sonra kalan açık tutarları gösterir.")
            << QStringLiteral("Vade tarihi olmayan borç kendi tarihinde vadelidir.")
            << QStringLiteral("(B) borç bakiyesi, (A) alacak bakiyesi.");
    return d;
}

Document purchaseSales(const QSqlDatabase& db, const auth::Principal& caller, const QDate& from, const QDate& to)
{
    const std::map<int, Dealer> dealers = dealersOf(db, caller);
    const auth::ScopeCondition scope = auth::scopeCondition(caller, QStringLiteral("H.CARINO"));
    // Every row up to the range's end lands in exactly one column, so that each row reads
    // Devir + Net Satış − Tahsilat = Dönem Sonu. A carried-over balance booked inside the range is
    // part of the opening balance; the wholesaler's own payments to the dealer lower "Tahsilat".
    struct Figures {
        qint64 opening = 0, sales = 0, returns = 0, collections = 0, closing = 0;
        int moves = 0;
    };
    std::map<int, Figures> figures;
    // All movements up to to are read, so closing is the full balance at the end of the range. The
    // from date only decides which column each movement lands in.
    for (const auto& [carino, rows] : mahsup::hareketler(db, scope.sql, scope.values, to)) {
        Figures& x = figures[carino];
        for (const mahsup::Hareket& h : rows) {
            // Debit minus credit: a positive value raises what the dealer owes.
            const qint64 net = h.borc - h.alacak;
            x.closing += net;
            // Movements before the range go into the opening balance and are not counted as moves.
            if (h.tarih < from) {
                x.opening += net;
                continue;
            }
            ++x.moves;
            // Returns and payments are credits, so their net is negative, and subtracting it gives
            // positive column values. For example, opening 1000, a sale of 5000, a return with net
            // −500 and a payment with net −2000 give returns 500, collections 2000 and closing
            // 3500 = 1000 + (5000 − 500) − 2000. A payment to the dealer has a positive net and
            // lowers collections.
            switch (mahsup::turu(h.tur)) {
            case mahsup::Tur::Devir: x.opening += net; break;
            case mahsup::Tur::Satis: x.sales += net; break;
            case mahsup::Tur::Iade: x.returns -= net; break;
            case mahsup::Tur::Odeme: x.collections -= net; break;
            }
        }
    }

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
    // Six value cells; with code and name, that makes the 8 columns. Opening and closing carry the
    // debit/credit marker, and Net Satış is sales minus returns.
    const auto cellsOf = [](const Figures& x) {
        return QStringList{balance(x.opening), amountOf(x.sales), amountOf(x.returns), amountOf(x.sales - x.returns),
                           amountOf(x.collections), balance(x.closing)};
    };
    // moves is not added, because subtotals and the grand total never read it.
    const auto add = [](Figures& a, const Figures& b) {
        a.opening += b.opening;
        a.sales += b.sales;
        a.returns += b.returns;
        a.collections += b.collections;
        a.closing += b.closing;
    };
    // Pushes a subtotal only once a group exists, but always clears the running sums.
    const auto subtotal = [&] {
        if (any)
            d.rows.push_back({Row::Subtotal, QStringList{QString(), group + QStringLiteral(" toplamı")} + cellsOf(sub)});
        sub = {};
    };
    for (const Dealer* dl : sorted(dealers)) {
        // A dealer with no movement up to the range's end has no figures entry and is skipped.
        const auto it = figures.find(dl->carino);
        if (it == figures.end())
            continue;
        const Figures& x = it->second;
        // A dealer without movements in the range and without a balance has nothing to show.
        if (x.moves == 0 && x.closing == 0)
            continue;
        // Same grouping as the receivables report: a new group starts when the representative
        // changes, or for the first printed dealer.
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
    // The grand total row is added only if some dealer was printed.
    if (any)
        d.rows.push_back({Row::Total, QStringList{QStringLiteral("GENEL"), QStringLiteral("TOPLAM")} + cellsOf(grand)});
    d.notes << QStringLiteral("Devir Bakiye + Net Satış − Tahsilat = Dönem Sonu Bakiye. Satış ve iade tutarları KDV dahildir.")
            << QStringLiteral("Dönem içindeki devir kayıtları Devir Bakiye'ye katılır; firmanın bayiye yaptığı ödemeler Tahsilat'tan düşülür.")
            << QStringLiteral("(B) borç bakiyesi, (A) alacak bakiyesi.");
    return d;
}

} // namespace reports
