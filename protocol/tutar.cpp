// The amount rule: decimal rounding on 15 significant digits, line amounts, running totals.
#include "tutar.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace para {

// Prints |value| as "%.14e", so the mantissa holds 15 significant digits, then rounds that digit
// string rather than the binary value. For 1.005 at 2 places the text is "1.00500000000000e+00",
// mant "100500000000000", point 1 and keep 3; mant[3] is '5', so "100" becomes "101", giving tam
// "1" and kesir "01".
Rakamlar ondalikRakamlar(double value, int decimals)
{
    Rakamlar out;
    char buf[64];
    // 15 significant digits is what a double carries faithfully; rounding below that is decimal.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string mant;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mant.push_back(*p);
    const int exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
    // value = 0.mant * 10^(exp10 + 1)
    int point = exp10 + 1;
    const int keep = point + decimals; // digits of mant that survive
    // The value lies wholly below the last kept place, as 0.0004 does: exp10 -4, point -3, keep
    // -1, so the answer is "0" and "00" with no rounding up.
    if (keep < 0) {
        out.tam = "0";
        out.kesir.assign(std::size_t(decimals), '0');
        return out;
    }
    // keep 0 can still round up: 0.006 gives mant "6…", point -2 and keep 0. The '6' rounds up,
    // mant empties, the carry inserts "1" and point becomes -1, so kesir is "0" plus "1" = "01".
    if (keep < int(mant.size())) {
        const bool up = mant[std::size_t(keep)] >= '5';
        mant.resize(std::size_t(keep));
        if (up) {
            // Half away from zero on the magnitude: a run of 9s turns to 0s and carries left. For
            // 9.995, "999" becomes "000"; i ends at -1, so a leading "1" is added and point grows
            // to 2, giving "10" and "00".
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (mant[std::size_t(i)] == '9') {
                    mant[std::size_t(i)] = '0';
                } else {
                    ++mant[std::size_t(i)];
                    break;
                }
            }
            if (i < 0) {
                mant.insert(mant.begin(), '1');
                ++point;
            }
        }
    }
    // Digits beyond the mantissa are zeros.
    if (int(mant.size()) < point + decimals)
        mant.append(std::size_t(point + decimals - int(mant.size())), '0');
    // The decimal point sits left of every mantissa digit, so -point zeros open the fraction
    // before the mantissa digits fill the remaining places.
    if (point <= 0) {
        out.tam = "0";
        out.kesir.assign(std::size_t(-point), '0');
        out.kesir.append(mant, 0, std::size_t(decimals + point));
    } else {
        out.tam.assign(mant, 0, std::size_t(point));
        out.kesir.assign(mant, std::size_t(point), std::size_t(decimals));
    }
    // Ensures tam has no leading zeros and is at least "0", as Rakamlar promises.
    const auto nz = out.tam.find_first_not_of('0');
    out.tam = nz == std::string::npos ? std::string("0") : out.tam.substr(nz);
    return out;
}

// Rounds the magnitude through ondalikRakamlar and reads the text back, then restores the sign:
// -1.005 gives "1.01" and then -1.01.
double Yuvarla(double x)
{
    if (!std::isfinite(x))
        return x;
    const Rakamlar r = ondalikRakamlar(x, 2);
    if (r.sifir())
        return 0.0; // no sign on a zero, as its text has none
    const std::string text = r.tam + '.' + r.kesir;
    double v = 0;
    // Correctly rounded, as reading the shown text back is.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return x < 0 ? -v : v;
}

// Joins the digits without the point, so 1.005 gives "1" + "01" = 101. A digit string too long for
// qint64 makes from_chars fail, and that failure is thrown as out_of_range.
qint64 kurus(double x)
{
    if (!std::isfinite(x))
        throw std::domain_error("tutar bir sayı değil");
    const Rakamlar r = ondalikRakamlar(x, 2);
    const std::string digits = r.tam + r.kesir;
    qint64 v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || end != digits.data() + digits.size())
        throw std::out_of_range("tutar çok büyük");
    return x < 0 ? -v : v;
}

double tl(qint64 kurus)
{
    // Whole kuruş and 100 are exact doubles, so the division gives the double nearest to the amount.
    return double(kurus) / 100.0;
}

QString Metin(double x)
{
    if (!std::isfinite(x))
        return QString::number(x);
    const Rakamlar r = ondalikRakamlar(x, 2);
    QString out;
    if (x < 0 && !r.sifir())
        out += u'-';
    const int n = int(r.tam.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += QLatin1Char(r.tam[std::size_t(i)]);
    }
    return out + u',' + QLatin1String(r.kesir.data(), qsizetype(r.kesir.size()));
}

SatirTutarlari Hesapla(double birimFiyat, double miktar, const double (&oranlar)[4], double kdvOrani)
{
    return Hesapla(birimFiyat, miktar, oranlar, kdvOrani, [](double x) { return Yuvarla(x); });
}

// Each running sum is rounded right after each addition, so the totals depend on the order in
// which lines are added.
void Toplayici::ekle(double tutar, double indirimTutar, double vergiTutari)
{
    toplam_ = Yuvarla(toplam_ + tutar);
    indirim_ = Yuvarla(indirim_ + indirimTutar);
    vergi_ = Yuvarla(vergi_ + vergiTutari);
}

// net and genel come from the already rounded sums and are rounded once more, so genel equals the
// shown net plus the shown vergi.
Toplamlar Toplayici::sonuc() const
{
    Toplamlar t;
    t.toplam = toplam_;
    t.indirim = indirim_;
    t.vergi = vergi_;
    t.net = Yuvarla(toplam_ - indirim_);
    t.genel = Yuvarla(vergi_ + t.net);
    return t;
}

} // namespace para
