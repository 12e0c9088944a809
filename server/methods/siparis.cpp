// Orders: TeslimVer, KargoVer, KargolarVer, SiparisKaydet, OncekiSiparisler, SiparisAyrintisi2,
// SiparisAytintisiDip, TumSiparislerVer.
#include "methods/siparis.h"

#include "auth/principal.h"
#include "http/dispatch.h"
#include "methods/fiyat.h"
#include "methods/methods.h"
#include "methods/sqltable.h"
#include "records.h"
#include "store/store.h"
#include "tutar.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

namespace srv {

namespace siparis {

using wire::Type;

const std::vector<wire::Column>& lineColumns()
{
    static const std::vector<wire::Column> c = sonuc::kSiparisSatirlari.kolonlar();
    return c;
}

namespace {

constexpr int cINDIRIMYAZI = sonuc::kSiparisSatirlari.sira("INDIRIMYAZI");
constexpr int cELDEKI = sonuc::kSiparisSatirlari.sira("ELDEKI");
constexpr int cINDIRIMORANI1 = sonuc::kSiparisSatirlari.sira("INDIRIMORANI1");
static_assert(sonuc::kSiparisSatirlari.sira("INDIRIMORANI4") == cINDIRIMORANI1 + 3, "the four rates are read side by side");

// Stock figures are the representatives' to see; a dealer's grid keeps the columns empty or 0.
QString lineSql(bool representative, const QString& where, const QString& order)
{
    return QStringLiteral(
               "SELECT L.VERILISTARIHI, L.BARKOD, T.FINISHKOD, T.OEMNO, L.STOKADI, L.MIKTAR, L.BIRIMFIYAT, L.ILKFIYAT, "
               "L.TUTAR, '', L.NETBIRIMFIYAT, L.KDV, L.VERGITUTARI, L.NETTUTAR, L.KDVLITUTAR, L.VEREN, L.TESLIMEDILEN, "
               "L.KALAN, %1, T.DURUM, %2, %3, O.TARIH, L.INDIRIMORANI1, L.INDIRIMORANI2, L.INDIRIMORANI3, "
               "L.INDIRIMORANI4, L.KUR, SUBSTR(L.VERILISTARIHI, 12, 5), L.ACIKLAMA, T.OEM1, T.OEM2, T.OEM3, T.OEM4, "
               "T.DIGERADI, T.DPKOD, T.MARKA, T.MODEL, T.ANAGRUP, T.OZELKOD, T.PKOD, L.SEPETSIRANO, O.IDNO, O.CARINO, "
               "CASE WHEN O.DURUM > 1 THEN 1 ELSE 0 END, L.STOKNO, L.INDIRIMTUTAR, L.KURTL, L.VERENIDNO, O.TESLIMNO, "
               "O.KARGOTURNO, O.IDNO, L.VERENIDNO, C.CARIKOD, C.CARIADI, L.STOKNO, T.URETICIKODU, COALESCE(TC.ADI, ''), "
               "COALESCE(KT.ADI, ''), L.SIRANO "
               "FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO JOIN STOK T ON T.STOK_STOKNO = L.STOKNO "
               "JOIN CARI C ON C.CARINO = O.CARINO LEFT JOIN TESLIMCINSI TC ON TC.TESLIMNO = O.TESLIMNO "
               "LEFT JOIN KARGOTURU KT ON KT.KARGOTURNO = O.KARGOTURNO WHERE %4 ORDER BY %5")
        .arg(representative ? QStringLiteral("T.KALAN") : QStringLiteral("NULL"),
             representative ? QStringLiteral("T.ALINANSIPARIS") : QStringLiteral("0"),
             representative ? QStringLiteral("T.VERILENSIPARIS") : QStringLiteral("0"), where, order);
}

} // namespace

void writeLines(Call& c, const QString& where, const QVariantList& values, const QString& order)
{
    QSqlQuery& q = store::cachedQuery(c.store.db(), lineSql(c.caller->isRepresentative(), where, order));
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    store::exec(q);
    writeTable(c.out, q, lineColumns(), [](std::vector<QVariant>& cells) {
        const double rates[4] = {cells[cINDIRIMORANI1].toDouble(), cells[cINDIRIMORANI1 + 1].toDouble(),
                                 cells[cINDIRIMORANI1 + 2].toDouble(), cells[cINDIRIMORANI1 + 3].toDouble()};
        cells[cINDIRIMYAZI] = fiyat::rateText(rates);
        cells[cELDEKI] = cells[cELDEKI].isNull() ? QString() : QString::number(cells[cELDEKI].toDouble());
    });
    q.finish();
}

void storeTotals(QSqlDatabase& db, int idno)
{
    // In the order the order details read the lines, so the window's totals are the header's.
    QSqlQuery& lines = store::cachedQuery(db, QStringLiteral(
        "SELECT TUTAR, INDIRIMTUTAR, VERGITUTARI FROM SIPARISSATIR WHERE IDNO = ? ORDER BY SIRANO"));
    lines.bindValue(0, idno);
    store::exec(lines);
    para::Toplayici toplayici;
    while (lines.next())
        toplayici.ekle(lines.value(0).toDouble(), lines.value(1).toDouble(), lines.value(2).toDouble());
    lines.finish();
    const para::Toplamlar t = toplayici.sonuc();
    QSqlQuery& u = store::cachedQuery(db, QStringLiteral("UPDATE SIPARIS SET TUTAR = ?, NETTUTAR = ?, VERGI = ? WHERE IDNO = ?"));
    u.bindValue(0, t.toplam);
    u.bindValue(1, t.net);
    u.bindValue(2, t.vergi);
    u.bindValue(3, idno);
    store::exec(u);
}

} // namespace siparis

namespace {

using wire::Type;

// A note longer than this is no note a dealer typed into the confirmation's memo.
constexpr int kNotSiniri = 2000;
// A send's key as clients make it (a UUID has 36 characters): printable ASCII up to this length.
constexpr std::size_t kAnahtarSiniri = 128;

bool exists(const QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QSqlQuery& q = store::cachedQuery(db, sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    store::exec(q);
    const bool found = q.next();
    q.finish();
    return found;
}

struct Send {
    int carino = 0, teslim = 0, kargo = 0, firma = 0;
    QString note;
    QString key; // the client's Idempotency-Key for this confirmation; empty when it sent none
};

// The Idempotency-Key header as a stored key; a header no client of ours makes is refused.
QString sendKey(std::string_view header)
{
    if (header.size() > kAnahtarSiniri)
        throw CallError{400, QStringLiteral("Gönderim anahtarı en fazla %1 karakter olabilir.").arg(kAnahtarSiniri)};
    for (const char ch : header)
        if (ch < 0x21 || ch > 0x7e)
            throw CallError{400, QStringLiteral("Gönderim anahtarında geçersiz karakter var.")};
    return QString::fromLatin1(header.data(), qsizetype(header.size()));
}

// The selected lines of the account's basket become one order and leave the basket. The account's
// row is locked first, as every change of the basket locks it, so that the lines copied are the lines
// deleted and a second send for the dealer sees what the first left. A send that repeats the key of an
// order already made (the answer to the first was lost) is that order: true, and nothing more is written.
bool saveOrder(Call& c, const Send& s)
{
    return store::inTransaction(c.store, [&](QSqlDatabase& db) {
        store::lockAccount(db, s.carino);
        if (!s.key.isEmpty() &&
            exists(db, QStringLiteral("SELECT 1 FROM SIPARIS WHERE CARINO = ? AND GONDERIMANAHTARI = ?"), {s.carino, s.key}))
            return true;

        if (!exists(db, QStringLiteral("SELECT 1 FROM TESLIMCINSI WHERE TESLIMNO = ?"), {s.teslim}))
            return false;
        if (!exists(db, QStringLiteral("SELECT 1 FROM KARGOFIRMA WHERE SIRANO = ? AND KARGOTURNO = ? AND AKTIF = 1"),
                    {s.firma, s.kargo}))
            return false;
        if (!exists(db, QStringLiteral("SELECT 1 FROM SEPET WHERE CARINO = ? AND SEC = 1"), {s.carino}))
            return false;

        const QDateTime now = QDateTime::currentDateTime();
        QSqlQuery head = store::prepare(db, QStringLiteral(
            "INSERT INTO SIPARIS (CARINO, TARIH, VERENIDNO, VEREN, TESLIMNO, KARGOTURNO, KARGOFIRMANO, DURUM, VERENINNOTU, "
            "GONDERIMANAHTARI) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?) RETURNING IDNO"));
        head.addBindValue(s.carino);
        head.addBindValue(store::timeText(now));
        head.addBindValue(c.caller->user);
        head.addBindValue(c.caller->userName);
        head.addBindValue(s.teslim);
        head.addBindValue(s.kargo);
        head.addBindValue(s.firma);
        head.addBindValue(s.note);
        head.addBindValue(s.key.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s.key));
        store::exec(head);
        if (!head.next())
            throw store::StoreError(QStringLiteral("Sipariş numarası alınamadı"));
        const int idno = head.value(0).toInt();
        head.finish();

        // The lines keep the prices and amounts the basket showed; the open balance is all of it. All
        // lines go in one statement, and every statement of the lines is prepared once per connection:
        // preparing and releasing them on each order cost PostgreSQL two more round trips and a plan each.
        QSqlQuery& lines = store::cachedQuery(db, QStringLiteral(
            "INSERT INTO SIPARISSATIR (IDNO, SEPETSIRANO, STOKNO, BARKOD, STOKADI, MIKTAR, TESLIMEDILEN, KALAN, ILKFIYAT, "
            "BIRIMFIYAT, INDIRIMORANI1, INDIRIMORANI2, INDIRIMORANI3, INDIRIMORANI4, KDV, KUR, KURTL, TUTAR, "
            "INDIRIMTUTAR, NETBIRIMFIYAT, NETTUTAR, VERGITUTARI, KDVLITUTAR, K, VERENIDNO, VEREN, VERILISTARIHI, ACIKLAMA) "
            "SELECT ?, SIRANO, STOKNO, BARKOD, STOKADI, MIKTAR, 0, MIKTAR, BIRIMFIYAT, BIRIMFIYAT, INDIRIMORANI1, "
            "INDIRIMORANI2, INDIRIMORANI3, INDIRIMORANI4, KDV, KUR, KURTL, TUTAR, INDIRIMTUTAR, NETBIRIMFIYAT, NETTUTAR, "
            "VERGITUTARI, KDVLITUTAR, K, VERENIDNO, VEREN, ?, ACIKLAMA FROM SEPET WHERE CARINO = ? AND SEC = 1 "
            "ORDER BY SIRANO"));
        lines.bindValue(0, idno);
        lines.bindValue(1, store::timeText(now));
        lines.bindValue(2, s.carino);
        store::exec(lines);
        siparis::storeTotals(db, idno);

        // Ordered and not yet delivered, per product. Other dealers' sends raise the same products'
        // figures: the rows are locked in product order first, so that two sends never wait for each
        // other in a circle.
        if (!c.store.isSqlite()) {
            QSqlQuery& products = store::cachedQuery(db, QStringLiteral(
                "SELECT 1 FROM STOK WHERE STOK_STOKNO IN (SELECT STOKNO FROM SIPARISSATIR WHERE IDNO = ?) ORDER BY STOK_STOKNO") +
                store::forUpdate(c.store));
            products.bindValue(0, idno);
            store::exec(products);
        }
        QSqlQuery& open = store::cachedQuery(db, QStringLiteral(
            "UPDATE STOK SET ALINANSIPARIS = STOK.ALINANSIPARIS + A.MIKTAR FROM (SELECT STOKNO, SUM(KALAN) AS MIKTAR "
            "FROM SIPARISSATIR WHERE IDNO = ? GROUP BY STOKNO) A WHERE STOK.STOK_STOKNO = A.STOKNO"));
        open.bindValue(0, idno);
        store::exec(open);

        QSqlQuery& gone = store::cachedQuery(db, QStringLiteral("DELETE FROM SEPET WHERE CARINO = ? AND SEC = 1"));
        gone.bindValue(0, s.carino);
        store::exec(gone);
        c.log(QStringLiteral("sipariş %1 cari %2").arg(idno).arg(s.carino));
        return true;
    });
}

const std::vector<wire::Column>& orderColumns()
{
    static const std::vector<wire::Column> c = sonuc::kSiparisler.kolonlar();
    return c;
}

// The company that carried a shipped order (SK), for its name and tracking address pattern.
const QString kShipped = QStringLiteral(" LEFT JOIN KARGOFIRMA SK ON SK.SIRANO = O.SEVKKARGOFIRMANO");

// A code table answered as (number, name) rows in the order the wholesaler gave them.
void codeTable(Call& c, const sonuc::Tablo& columns, const char* sql)
{
    QSqlQuery& q = store::cachedQuery(c.store.db(), QString::fromLatin1(sql));
    store::exec(q);
    writeTable(c.out, q, columns.kolonlar());
    q.finish();
}

} // namespace

void registerSiparis(Dispatcher& d)
{
    d.handle("TeslimVer", [](Call& c) {
        codeTable(c, sonuc::kTeslimCinsleri, "SELECT TESLIMNO, ADI FROM TESLIMCINSI ORDER BY SIRA, TESLIMNO");
    });
    d.handle("KargoVer", [](Call& c) {
        codeTable(c, sonuc::kKargoTurleri, "SELECT KARGOTURNO, ADI FROM KARGOTURU ORDER BY SIRA, KARGOTURNO");
    });
    d.handle("KargolarVer", [](Call& c) {
        QSqlQuery& q = store::cachedQuery(c.store.db(), QStringLiteral(
            "SELECT SIRANO, KARGOTURNO, ADI, UYARI FROM KARGOFIRMA WHERE KARGOTURNO = ? AND AKTIF = 1 "
            "ORDER BY SIRA, SIRANO"));
        q.bindValue(0, c.in.integer("gn"));
        store::exec(q);
        writeTable(c.out, q, sonuc::kKargoFirmalari.kolonlar());
        q.finish();
    });

    d.handle("SiparisKaydet", [](Call& c) {
        Send s;
        s.carino = c.in.integer("_carino");
        s.teslim = c.in.integer("_teslim");
        s.kargo = c.in.integer("_kargo");
        s.firma = c.in.integer("_kargoyeni");
        s.note = c.in.text("_aciklama");
        s.key = sendKey(c.request.idempotencyKey);
        if (s.note.size() > kNotSiniri)
            throw CallError{400, QStringLiteral("Sipariş notu en fazla %1 karakter olabilir.").arg(kNotSiniri)};
        c.out.boolean(saveOrder(c, s));
    });

    d.handle("OncekiSiparisler", [](Call& c) {
        QSqlQuery& q = store::cachedQuery(c.store.db(), QStringLiteral(
            "SELECT O.CARINO, O.IDNO, O.TARIH, O.KUR, O.KURTL, O.VERENIDNO, COALESCE(KT.ADI, ''), COALESCE(TC.ADI, ''), "
            "O.VEREN, C.CARIKOD, C.CARIADI, O.VERGI, O.NETTUTAR, O.TUTAR, D.ADI, COALESCE(KF.ADI, ''), O.VERENINNOTU, "
            "O.ALANNOTU, COALESCE(SK.ADI, ''), O.KARGOTAKIPNO, COALESCE(SK.TAKIPADRESI, '') FROM SIPARIS O "
            "JOIN CARI C ON C.CARINO = O.CARINO JOIN SIPARISDURUM D ON D.DURUM = O.DURUM "
            "LEFT JOIN KARGOTURU KT ON KT.KARGOTURNO = O.KARGOTURNO LEFT JOIN TESLIMCINSI TC ON TC.TESLIMNO = O.TESLIMNO "
            "LEFT JOIN KARGOFIRMA KF ON KF.SIRANO = O.KARGOFIRMANO") + kShipped +
            QStringLiteral(" WHERE O.CARINO = ? ORDER BY O.TARIH DESC, O.IDNO DESC"));
        q.bindValue(0, c.in.integer("carino"));
        store::exec(q);
        writeTable(c.out, q, orderColumns());
        q.finish();
    });

    // An order of another account answers as one without lines.
    d.handle("SiparisAyrintisi2", [](Call& c) {
        siparis::writeLines(c, QStringLiteral("O.IDNO = ? AND O.CARINO = ?"), {c.in.integer("idnosu"), c.in.integer("carino")},
                            QStringLiteral("L.SIRANO"));
    });

    // The footer of an order within the caller's accounts; another's, or none, is an empty footer,
    // which the windows show as blank labels.
    d.handle("SiparisAytintisiDip", [](Call& c) {
        const auth::ScopeCondition scope = auth::scopeCondition(*c.caller, QStringLiteral("O.CARINO"));
        QSqlQuery q = store::prepare(c.store.db(), QStringLiteral(
            "SELECT O.VERENINNOTU, D.ADI, O.VEREN, COALESCE(KF.ADI, ''), O.ALANNOTU, COALESCE(TC.ADI, ''), "
            "COALESCE(KT.ADI, ''), O.SATICINOTU, COALESCE(SK.ADI, ''), O.KARGOTAKIPNO, COALESCE(SK.TAKIPADRESI, '') "
            "FROM SIPARIS O JOIN SIPARISDURUM D ON D.DURUM = O.DURUM "
            "LEFT JOIN KARGOFIRMA KF ON KF.SIRANO = O.KARGOFIRMANO LEFT JOIN TESLIMCINSI TC ON TC.TESLIMNO = O.TESLIMNO "
            "LEFT JOIN KARGOTURU KT ON KT.KARGOTURNO = O.KARGOTURNO") + kShipped + QStringLiteral(" WHERE O.IDNO = ? AND ") + scope.sql);
        q.addBindValue(c.in.integer("siranosu"));
        for (const QVariant& v : scope.values)
            q.addBindValue(v);
        store::exec(q);
        auto r = std::make_shared<TSiparisDipAyrinti>();
        if (q.next()) {
            r->FSizinMesaj = q.value(0).toString();
            r->FDurumu = q.value(1).toString();
            r->FVeren = q.value(2).toString();
            r->FKargo = q.value(3).toString();
            r->FBizimMesaj = q.value(4).toString();
            r->FTeslimCinsi = q.value(5).toString();
            r->FKargoCinsi = q.value(6).toString();
            r->FSaticiNotu = q.value(7).toString();
            r->FSevkKargo = q.value(8).toString();
            r->FKargoTakipNo = q.value(9).toString();
            r->FKargoTakipAdresi = q.value(10).toString();
        }
        c.out.record(r);
    });

    // Every ordered line of the account, newest order first; stokno 0 for every product.
    d.handle("TumSiparislerVer", [](Call& c) {
        const int carino = c.in.integer("carino");
        const int stokno = c.in.integer("stokno");
        const QString order = QStringLiteral("O.TARIH DESC, O.IDNO DESC, L.SIRANO");
        if (stokno == 0)
            siparis::writeLines(c, QStringLiteral("O.CARINO = ?"), {carino}, order);
        else
            siparis::writeLines(c, QStringLiteral("O.CARINO = ? AND L.STOKNO = ?"), {carino, stokno}, order);
    });
}

} // namespace srv
