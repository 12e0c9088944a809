// The amount rule both sides keep: two-decimal rounding, the amounts of one line and the totals of
// lines. The client previews with it and the server stores with it, so a figure is the same kuruş on
// every screen.
#pragma once

#include <QString>
#include <QtGlobal>

#include <string>

namespace para {

// The decimal digits of |value| rounded half away from zero to `decimals` places, judged on the
// value's 15 significant digits (what a double carries faithfully), so 1.005 gives "1" and "01"
// although its binary form lies just below the half. The number formats of the client show these.
struct Rakamlar {
    std::string tam;   // integer digits, at least "0", no leading zeros
    std::string kesir; // exactly `decimals` digits
    bool sifir() const { return tam == "0" && kesir.find_first_not_of('0') == std::string::npos; }
};
Rakamlar ondalikRakamlar(double value, int decimals);

// x rounded to two decimals: the digits above read back as the nearest double. The value of the
// amount text "#,###,##.00" shows, in every locale; a non-finite x is returned as it is.
double Yuvarla(double x);

// Yuvarla(x) in whole kuruş (a non-finite or too large x throws), and whole kuruş back as the double
// Yuvarla gives for them (exact below 90 trillion).
qint64 kurus(double x);
double tl(qint64 kurus);

// An amount as the server writes it into its texts and documents, whatever the machine's locale:
// thousands grouped with ".", two decimals after "," ("1.234,50", "-0,50"; never "-0,00").
QString Metin(double x);

// A basket or order line, each amount as it is stored and shown.
struct SatirTutarlari {
    double tutar = 0;           // quantity × unit price, rounded
    double indirimTutar = 0;    // tutar − netTutar: the discount of the whole quantity
    double netTutar = 0;        // after the successive discounts, rounded
    double netBirimFiyat = 0;   // netTutar / quantity, rounded; 0 for quantity 0
    double kdvliBirimFiyat = 0; // the net unit price with VAT, rounded
    double kdvliTutar = 0;      // kdvliBirimFiyat × quantity, rounded
    double vergiTutari = 0;     // kdvliTutar − netTutar
};

// The line of a unit price, a quantity, four discount rates in percent applied one after the other
// (a rate of 0 or less is skipped, not added) and a VAT rate in percent. The VAT-inclusive amounts
// come from the rounded net unit price, as the line entry dialog shows them.
SatirTutarlari Hesapla(double birimFiyat, double miktar, const double (&oranlar)[4], double kdvOrani);

// The same steps with another two-decimal rounding in place of Yuvarla (a test puts the client's
// rounding through the shown text there).
template <class Yuvarlama>
SatirTutarlari Hesapla(double birimFiyat, double miktar, const double (&oranlar)[4], double kdvOrani, Yuvarlama yuvarla)
{
    SatirTutarlari a;
    const double brut = birimFiyat * miktar;
    double net = brut;
    for (const double oran : oranlar)
        if (oran > 0)
            net = net - net * oran / 100;
    a.tutar = yuvarla(brut);
    a.netTutar = yuvarla(net);
    // From the two rounded amounts, so that tutar − indirim = net on every screen that shows them.
    a.indirimTutar = yuvarla(a.tutar - a.netTutar);
    a.netBirimFiyat = miktar != 0 ? yuvarla(a.netTutar / miktar) : 0.0;
    a.kdvliBirimFiyat = yuvarla((1 + kdvOrani / 100) * a.netBirimFiyat);
    a.kdvliTutar = yuvarla(a.kdvliBirimFiyat * miktar);
    a.vergiTutari = yuvarla(a.kdvliTutar - a.netTutar);
    return a;
}

// The totals of lines as the basket, the order windows and an order's header show them.
struct Toplamlar {
    double toplam = 0;  // of the lines' tutar
    double indirim = 0; // of their indirimTutar
    double net = 0;     // toplam − indirim
    double vergi = 0;   // of their vergiTutari
    double genel = 0;   // net + vergi
};

// Adds lines one at a time, rounding every partial sum, so a long list totals exactly as it did
// on any other screen that adds the same lines in the same order.
class Toplayici {
public:
    void ekle(double tutar, double indirimTutar, double vergiTutari);
    Toplamlar sonuc() const;

private:
    double toplam_ = 0, indirim_ = 0, vergi_ = 0;
};

} // namespace para
