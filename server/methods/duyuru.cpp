// Announcements and promotions: BalonGetir (the counts behind the tabs), AcilisEkranlarVer2 (the
// announcement cards), AcilisReklamAdet and AcilisREklamVer (the opening advertisements),
// KayanYaziGetir (the news line), BannerResimVer, BannerResimVer2 and BannerResimVer3 (the banners);
// and the routines through which the command line replaces them.
#include "methods/duyuru.h"

#include "http/dispatch.h"
#include "methods/methods.h"
#include "methods/sqltable.h"
#include "records.h"
#include "store/store.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <cstdio>
#include <functional>

namespace srv {

namespace duyuru {

namespace {

// A row is shown while it is active and today lies inside its optional dates.
QString gecerli(const char* alias)
{
    // Both dates are optional: an empty BASLANGIC or BITIS leaves that side open. The two ? take
    // today's date as text, start first and end second, and bugunuBagla must bind them exactly
    // where this condition sits among the query's placeholders.
    return QStringLiteral("%1.AKTIF = 1 AND (%1.BASLANGIC = '' OR %1.BASLANGIC <= ?) AND (%1.BITIS = '' OR %1.BITIS >= ?)")
        .arg(QLatin1String(alias));
}

// Binding is positional, so this must be called when the query's next placeholders are the two of
// gecerli. In BalonGetir, for example, the order is carino, today, today, carino.
void bugunuBagla(QSqlQuery& q)
{
    const QString today = store::dateText(QDate::currentDate());
    q.addBindValue(today);
    q.addBindValue(today);
}

// The columns are read in the order of kEkranSecimi: SIRANO, RESIM, BASLIK, ARAMA. The picture
// goes out as uppercase hexadecimal text, two characters per byte, so bytes FF D8 become "FFD8".
std::shared_ptr<TAcilisEkran> ekran(const QSqlQuery& q)
{
    auto e = std::make_shared<TAcilisEkran>();
    e->FSiraNo = q.value(0).toInt();
    e->FResim = QString::fromLatin1(q.value(1).toByteArray().toHex().toUpper());
    e->FBaslik = q.value(2).toString();
    e->FArama = q.value(3).toString();
    return e;
}

// The text ends in "AND ", so gecerli must be appended to it. Its one ? is the row kind, bound
// before the dates.
const QString kEkranSecimi = QStringLiteral("SELECT D.SIRANO, D.RESIM, D.BASLIK, D.ARAMA FROM DUYURU D WHERE D.TUR = ? AND ");

} // namespace

// The kind is judged only by the leading signature bytes, not by any file name. A "BM" start
// counts as BMP only when the bytes are longer than 54.
QString resimTuru(const QByteArray& b)
{
    if (b.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpeg");
    if (b.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("png");
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a"))
        return QStringLiteral("gif");
    if (b.startsWith("BM") && b.size() > 54)
        return QStringLiteral("bmp");
    return {};
}

void kayanYaziYaz(store::Store& s, const QString& html)
{
    // The length is checked in QString characters before the transaction begins, so a refused text
    // leaves the current news line in place.
    if (html.size() > kKayanYaziSiniri)
        throw store::StoreError(QStringLiteral("Kayan yazı en çok %1 karakter olabilir (%2 karakter verildi)")
                                    .arg(kKayanYaziSiniri)
                                    .arg(html.size()));
    // The delete and the insert share one transaction, so readers never see a half-replaced line.
    // A blank text stops after the delete, which removes the news line.
    store::inTransaction(s, [&](QSqlDatabase& db) {
        store::exec(db, QStringLiteral("DELETE FROM KAYANYAZI"));
        if (html.trimmed().isEmpty())
            return;
        QSqlQuery q = store::prepare(db, QStringLiteral("INSERT INTO KAYANYAZI (METIN, SIRA, AKTIF) VALUES (?, 1, 1)"));
        q.addBindValue(html);
        store::exec(q);
    });
}

void bannerYaz(store::Store& s, int no, const QByteArray& bytes)
{
    // The number is checked before anything is touched, so a bad number changes nothing.
    if (no < 1 || no > 3)
        throw store::StoreError(QStringLiteral("Banner numarası 1, 2 ya da 3 olmalı (%1 verildi)").arg(no));
    // Banner 3 must be BMP and banners 1 and 2 must be GIF. The same word is stored in TUR.
    const QString tur = no == 3 ? QStringLiteral("bmp") : QStringLiteral("gif");
    if (!bytes.isEmpty()) {
        if (bytes.size() > kBannerSiniri)
            throw store::StoreError(QStringLiteral("Banner resmi en çok %1 bayt olabilir (%2 bayt verildi)")
                                        .arg(kBannerSiniri)
                                        .arg(bytes.size()));
        // The content decides the type: a GIF file given for banner 3 is refused even if it is
        // small enough.
        if (resimTuru(bytes) != tur)
            throw store::StoreError(QStringLiteral("Banner %1 bir %2 resmi olmalı").arg(no).arg(tur.toUpper()));
    }
    // The old banner is deleted first, so the insert never meets an existing row for that number.
    // Empty bytes only delete.
    store::inTransaction(s, [&](QSqlDatabase& db) {
        QSqlQuery d = store::prepare(db, QStringLiteral("DELETE FROM BANNER WHERE BANNERNO = ?"));
        d.addBindValue(no);
        store::exec(d);
        if (bytes.isEmpty())
            return;
        QSqlQuery q = store::prepare(db, QStringLiteral("INSERT INTO BANNER (BANNERNO, TUR, RESIM) VALUES (?, ?, ?)"));
        q.addBindValue(no);
        q.addBindValue(tur);
        q.addBindValue(bytes);
        store::exec(q);
    });
}

int duyuruEkle(store::Store& s, int tur, const QString& baslik, const QString& arama, const QByteArray& resim)
{
    // Every check runs before the transaction, and a failed one throws with nothing written.
    if (tur != kDuyuru && tur != kReklam)
        throw store::StoreError(QStringLiteral("Tür 1 (duyuru) ya da 2 (açılış reklamı) olmalı"));
    if (baslik.size() > 500 || arama.size() > 500)
        throw store::StoreError(QStringLiteral("Başlık ve arama metni en çok 500 karakter olabilir"));
    if (resim.size() > kDuyuruResimSiniri)
        throw store::StoreError(QStringLiteral("Resim en çok %1 bayt olabilir (%2 bayt verildi)")
                                    .arg(kDuyuruResimSiniri)
                                    .arg(resim.size()));
    if (!resim.isEmpty() && resimTuru(resim).isEmpty())
        throw store::StoreError(QStringLiteral("Resim JPEG, PNG, GIF ya da BMP olmalı"));
    // A card may have no picture, but an advertisement must have one.
    if (resim.isEmpty() && tur == kReklam)
        throw store::StoreError(QStringLiteral("Açılış reklamının bir resmi olmalı"));
    return store::inTransaction(s, [&](QSqlDatabase& db) {
        // The new row goes after the highest SIRA of its own kind. With SIRA 1 to 4 it gets 5; the
        // first row of a kind gets 1.
        QSqlQuery m = store::prepare(db, QStringLiteral("SELECT COALESCE(MAX(SIRA), 0) + 1 FROM DUYURU WHERE TUR = ?"));
        m.addBindValue(tur);
        store::exec(m);
        const int sira = m.next() ? m.value(0).toInt() : 1;
        // The count's result is released before the insert runs on the same connection.
        m.finish();
        QSqlQuery q = store::prepare(db, QStringLiteral(
            "INSERT INTO DUYURU (TUR, BASLIK, RESIM, ARAMA, SIRA) VALUES (?, ?, ?, ?, ?) RETURNING SIRANO"));
        q.addBindValue(tur);
        q.addBindValue(baslik);
        // A missing picture is stored as a null typed as bytes rather than as an empty value.
        q.addBindValue(resim.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(resim));
        q.addBindValue(arama);
        q.addBindValue(sira);
        store::exec(q);
        // RETURNING hands back the SIRANO given to the new row, and that is the number answered.
        if (!q.next())
            throw store::StoreError(QStringLiteral("Duyuru kaydedilemedi"));
        const int no = q.value(0).toInt();
        q.finish();
        return no;
    });
}

bool duyuruSil(store::Store& s, int sirano)
{
    return store::inTransaction(s, [&](QSqlDatabase& db) {
        QSqlQuery q = store::prepare(db, QStringLiteral("DELETE FROM DUYURU WHERE SIRANO = ?"));
        q.addBindValue(sirano);
        store::exec(q);
        // The affected-row count tells whether a row with that number existed. 0 means it did not.
        return q.numRowsAffected() > 0;
    });
}

QString duyuruListesi(store::Store& s)
{
    // Cards come before advertisements, each kind in display order. Each line holds number, kind,
    // title, search text, state and picture size.
    QSqlQuery q = store::exec(s.db(), QStringLiteral(
        "SELECT SIRANO, TUR, BASLIK, ARAMA, AKTIF, RESIM FROM DUYURU ORDER BY TUR, SIRA, SIRANO"));
    QString out;
    while (q.next()) {
        const QByteArray resim = q.value(5).toByteArray();
        out += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6 bayt\n")
                   .arg(q.value(0).toInt())
                   .arg(q.value(1).toInt() == kDuyuru ? QStringLiteral("duyuru") : QStringLiteral("reklam"))
                   .arg(q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toInt() == 1 ? QStringLiteral("etkin") : QStringLiteral("kapalı"))
                   .arg(resim.size());
    }
    return out;
}

namespace {

// An unreadable file becomes a StoreError, so komutSatiriUygula reports it like any refused
// change.
QByteArray dosyaOku(const QString& ad)
{
    QFile f(ad);
    if (!f.open(QIODevice::ReadOnly))
        throw store::StoreError(QStringLiteral("Dosya okunamadı: %1 (%2)").arg(ad, f.errorString()));
    // One byte past the largest limit is enough to refuse a file that is too large.
    return f.read(kBannerSiniri + 1);
}

} // namespace

int komutSatiriUygula(store::Store& s, const CommandLine::Tanitim& t)
{
    int sonuc = 0;
    // Each step runs on its own. Success prints its message to stdout; a StoreError prints to
    // stderr and sets the exit code to 1, and the later steps still run.
    const auto yap = [&](const std::function<QString()>& adim) {
        try {
            std::printf("tezval-sunucu: %s\n", adim().toUtf8().constData());
        } catch (const store::StoreError& e) {
            std::fprintf(stderr, "tezval-sunucu: %s\n", e.what());
            sonuc = 1;
        }
    };
    if (t.kayanYaziDosyasi)
        yap([&] {
            // The text is trimmed, so a file holding only whitespace removes the news line.
            const QString html = QString::fromUtf8(dosyaOku(*t.kayanYaziDosyasi)).trimmed();
            kayanYaziYaz(s, html);
            return html.isEmpty() ? QStringLiteral("kayan yazı kaldırıldı") : QStringLiteral("kayan yazı değişti");
        });
    for (const auto& b : t.bannerlar)
        yap([&] {
            // A banner given with no file name is removed rather than read.
            bannerYaz(s, b.no, b.dosya.isEmpty() ? QByteArray() : dosyaOku(b.dosya));
            return b.dosya.isEmpty() ? QStringLiteral("banner %1 kaldırıldı").arg(b.no)
                                     : QStringLiteral("banner %1 değişti").arg(b.no);
        });
    for (int no : t.silinecek)
        yap([&] {
            // Deleting a number that does not exist is turned into an error, so it counts toward
            // exit code 1.
            if (!duyuruSil(s, no))
                throw store::StoreError(QStringLiteral("%1 numaralı duyuru yok").arg(no));
            return QStringLiteral("duyuru %1 silindi").arg(no);
        });
    for (const auto& d : t.eklenecek)
        yap([&] {
            const QByteArray resim = d.resimDosyasi.isEmpty() ? QByteArray() : dosyaOku(d.resimDosyasi);
            return QStringLiteral("duyuru %1 eklendi").arg(duyuruEkle(s, d.tur, d.baslik, d.arama, resim));
        });
    // The list is printed last, so it already shows the changes made above.
    if (t.listele)
        std::fputs(duyuruListesi(s).toUtf8().constData(), stdout);
    return sonuc;
}

} // namespace duyuru

namespace {

using wire::Type;

void bannerVer(Call& c, int no)
{
    // The prepared statement is cached and reused, so it is bound by position and finished after
    // reading. A missing banner answers length 0 and an empty stream.
    QSqlQuery& q = store::cachedQuery(c.store.db(), QStringLiteral("SELECT RESIM FROM BANNER WHERE BANNERNO = ?"));
    q.bindValue(0, no);
    store::exec(q);
    const QByteArray bytes = q.next() ? q.value(0).toByteArray() : QByteArray();
    q.finish();
    c.out.largeint(bytes.size());
    c.out.stream(bytes);
}

} // namespace

void registerDuyuru(Dispatcher& d)
{
    // One row for the caller's account: basket lines, new products, campaign products, announcements
    // and open balance lines. The product counts are those of the lists the tabs show.
    d.handle("BalonGetir", [](Call& c) {
        // The account comes from the request's record, not from the caller.
        const int carino = c.in.record<TSonucBilgisi>("bil")->FCARINO;
        // Callers of type 4 get a campaign count of 0 through the always-false condition "1 = 0".
        const bool kampanya = c.caller->type != 4;
        // The new and campaign counts stop at 1000 because of their LIMIT.
        QSqlQuery q = store::prepare(c.store.db(), QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM SEPET WHERE CARINO = ?), "
            "(SELECT COUNT(*) FROM (SELECT 1 FROM STOK WHERE Y > 0 AND AKTIF = 1 LIMIT 1000) Y), "
            "(SELECT COUNT(*) FROM (SELECT 1 FROM STOK WHERE K > 0 AND AKTIF = 1 AND %1 LIMIT 1000) K), "
            "(SELECT COUNT(*) FROM DUYURU D WHERE D.TUR = 1 AND %2), "
            "(SELECT COUNT(*) FROM SIPARISSATIR L JOIN SIPARIS O ON O.IDNO = L.IDNO WHERE O.CARINO = ? AND L.KALAN > 0)")
                                         .arg(kampanya ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0"),
                                              duyuru::gecerli("D")));
        q.addBindValue(carino);
        duyuru::bugunuBagla(q);
        q.addBindValue(carino);
        store::exec(q);
        // The columns are built once, on the first call.
        static const std::vector<wire::Column> cols = sonuc::kSayaclar.kolonlar();
        writeTable(c.out, q, cols);
    });

    d.handle("AcilisEkranlarVer2", [](Call& c) {
        QSqlQuery q = store::prepare(c.store.db(), duyuru::kEkranSecimi + duyuru::gecerli("D") +
                                                       QStringLiteral(" ORDER BY D.SIRA, D.SIRANO"));
        // Placeholders run: the kind first, then the two dates of gecerli.
        q.addBindValue(duyuru::kDuyuru);
        duyuru::bugunuBagla(q);
        store::exec(q);
        TAcilisEkranlariki r;
        while (q.next())
            r.FEkranlar.push_back(duyuru::ekran(q));
        c.out.record(&r);
    });

    d.handle("AcilisReklamAdet", [](Call& c) {
        QSqlQuery q = store::prepare(c.store.db(),
                                     QStringLiteral("SELECT COUNT(*) FROM DUYURU D WHERE D.TUR = ? AND ") + duyuru::gecerli("D"));
        q.addBindValue(duyuru::kReklam);
        duyuru::bugunuBagla(q);
        store::exec(q);
        c.out.integer(q.next() ? q.value(0).toInt() : 0);
    });

    // sira is 0-based; a position outside the list answers an empty record, as the client then keeps
    // what it shows.
    d.handle("AcilisREklamVer", [](Call& c) {
        // A negative position skips the query and answers the empty record.
        const int sira = c.in.integer("sira");
        TAcilisEkran r;
        if (sira >= 0) {
            QSqlQuery q = store::prepare(c.store.db(), duyuru::kEkranSecimi + duyuru::gecerli("D") +
                                                           QStringLiteral(" ORDER BY D.SIRA, D.SIRANO LIMIT 1 OFFSET ?"));
            q.addBindValue(duyuru::kReklam);
            duyuru::bugunuBagla(q);
            // The position is bound last because its ? follows the date condition.
            q.addBindValue(sira);
            store::exec(q);
            if (q.next())
                r = *duyuru::ekran(q);
        }
        c.out.record(&r);
    });

    // The active texts in their order make one line.
    d.handle("KayanYaziGetir", [](Call& c) {
        QSqlQuery q = store::exec(c.store.db(),
                                  QStringLiteral("SELECT METIN FROM KAYANYAZI WHERE AKTIF = 1 ORDER BY SIRA, SIRANO"));
        QStringList parts;
        // Texts that are empty after trimming are skipped, so they add no stray separator. Kept
        // texts go out untrimmed.
        while (q.next())
            if (!q.value(0).toString().trimmed().isEmpty())
                parts << q.value(0).toString();
        c.out.text(parts.join(QStringLiteral(" &nbsp; &bull; &nbsp; ")));
    });

    // The three banner methods differ only in the banner number they read.
    d.handle("BannerResimVer", [](Call& c) { bannerVer(c, 1); });
    d.handle("BannerResimVer2", [](Call& c) { bannerVer(c, 2); });
    d.handle("BannerResimVer3", [](Call& c) { bannerVer(c, 3); });
}

} // namespace srv
