// Product showcases: YenilerVer2 (new products) and KampanyaliVer2 (campaign products), with the
// dealer's prices as the search gives them.
#include "http/dispatch.h"
#include "methods/fiyat.h"
#include "methods/methods.h"
#include "methods/sqltable.h"
#include "store/store.h"
#include "tutar.h"

#include <QSqlQuery>
#include <QVariant>

namespace srv {

namespace {

// The columns of both grids, with IND1 to IND4 and KDV for the line entry dialog. FIYAT is the
// dealer's price (the campaign price of a campaign product), ESKIFIYAT the price it would be without
// the campaign, INDIRIM the discount of the rates together in percent.
const std::vector<wire::Column>& showcaseColumns()
{
    static const std::vector<wire::Column> c = sonuc::kVitrin.kolonlar();
    return c;
}
constexpr int cKDV = sonuc::kVitrin.sira("KDV"), cFIYAT = sonuc::kVitrin.sira("FIYAT"),
              cINDIRIM = sonuc::kVitrin.sira("INDIRIM"), cINDIRIMYAZI = sonuc::kVitrin.sira("INDIRIMYAZI"),
              cNETFIYAT = sonuc::kVitrin.sira("NETFIYAT"), cKDVDAHIL = sonuc::kVitrin.sira("KDVDAHIL"),
              cIND1 = sonuc::kVitrin.sira("IND1");
static_assert(sonuc::kVitrin.sira("IND4") == cIND1 + 3, "the four rates are read side by side");

// The newest products first (the highest numbers), at most this many: the lists are showcases, and
// a large catalogue must not turn them into the whole catalogue.
constexpr int kVitrinSatirSiniri = 1000;

QString showcaseSql(bool representative, const char* which)
{
    // Stock quantities are the representatives' to see; a dealer's grid keeps the columns with 0.
    const QString qty = representative ? QStringLiteral("S.KALAN, S.PKOD, S.KDV, S.ALINANSIPARIS, S.VERILENSIPARIS")
                                       : QStringLiteral("0, S.PKOD, S.KDV, 0, 0");
    return QStringLiteral("SELECT S.OEM1, S.OEM2, S.OEM3, S.BARKOD, S.ADI, S.OEM4, S.STOK_STOKNO, S.RESIM, S.FINISHKOD, "
                          "S.URETICIKODU, S.BARKOD_BARKODNO, S.DIGERADI, S.DPKOD, S.OEMNO, S.BIRIM, S.MARKA, S.MODEL, "
                          "S.ANAGRUP, S.OZELKOD, %1, %2, %3, S.Y, S.K, S.LISTEFIYAT1, "
                          "S.KAMPFIYAT, 0, '', 0, 0, S.DURUM, %4, %5, %6, %7 FROM STOK S%8 "
                          "WHERE %9 AND S.AKTIF = 1 ORDER BY S.STOK_STOKNO DESC LIMIT %10")
        .arg(qty, fiyat::listPrice(), fiyat::priceExpression(), fiyat::rateExpression(1), fiyat::rateExpression(2),
             fiyat::rateExpression(3), fiyat::rateExpression(4), fiyat::joins(), QString::fromLatin1(which))
        .arg(kVitrinSatirSiniri);
}

void writeShowcase(Call& c, int carino, const char* which)
{
    QSqlQuery& q = store::cachedQuery(c.store.db(), showcaseSql(c.caller->isRepresentative(), which));
    q.bindValue(0, carino);
    store::exec(q);
    writeTable(c.out, q, showcaseColumns(), [](std::vector<QVariant>& cells) {
        const double rates[4] = {cells[cIND1].toDouble(), cells[cIND1 + 1].toDouble(), cells[cIND1 + 2].toDouble(),
                                 cells[cIND1 + 3].toDouble()};
        const double price = cells[cFIYAT].toDouble();
        const para::SatirTutarlari a = para::Hesapla(price, 1, rates, cells[cKDV].toDouble());
        cells[cNETFIYAT] = a.netBirimFiyat;
        cells[cKDVDAHIL] = a.kdvliBirimFiyat;
        cells[cINDIRIMYAZI] = fiyat::rateText(rates);
        cells[cINDIRIM] = price > 0 ? para::Yuvarla(100 * (1 - a.netBirimFiyat / price)) : 0.0;
    });
    q.finish();
}

} // namespace

void registerVitrin(Dispatcher& d)
{
    d.handle("YenilerVer2", [](Call& c) { writeShowcase(c, c.in.integer("carino"), "S.Y > 0"); });

    // Account type 4 is shown no campaigns: its list has the columns and no rows.
    d.handle("KampanyaliVer2", [](Call& c) {
        writeShowcase(c, c.in.integer("cario"), c.caller->type == 4 ? "S.K > 0 AND 1 = 0" : "S.K > 0");
    });
}

} // namespace srv
