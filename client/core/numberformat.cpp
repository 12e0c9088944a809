// Picture-pattern number formatting.
#include "core/numberformat.h"

#include "tutar.h"

#include <QHash>

#include <cmath>
#include <mutex>

namespace kit {

namespace {

// A '0' is a required digit and a '#' an optional one; both count as digit places when the pattern
// is parsed.
bool isDigitChar(QChar c) { return c == u'0' || c == u'#'; }

} // namespace

NumberFormat::NumberFormat(const QString& pattern) : pattern_(pattern)
{
    // Only the first section (positive numbers) is used; negative values get the locale's sign.
    const QString first = pattern.section(u';', 0, 0);
    int start = 0;
    // Leading text runs up to the first digit place, '.' or ','; the digit run ends at the first
    // other character. For "#,##0.00 TL" the run is "#,##0.00" and " TL" becomes the suffix.
    while (start < first.size() && !isDigitChar(first[start]) && first[start] != u'.' && first[start] != u',')
        ++start;
    int end = start;
    while (end < first.size() &&
           (isDigitChar(first[end]) || first[end] == u'.' || first[end] == u','))
        ++end;
    prefix_ = first.left(start);
    suffix_ = first.mid(end);
    prefix_.remove(u'"');
    suffix_.remove(u'"');
    bool inFraction = false;
    // Each '0' before the '.' adds a required integer digit. Each digit place after it adds a
    // decimal, and a '0' there raises the minimum to that count. "#,###,##0.00" gives one integer
    // digit, two decimals at least and at most, and grouping.
    for (int i = start; i < end; ++i) {
        const QChar c = first[i];
        if (c == u'.') {
            inFraction = true;
        } else if (c == u',') {
            if (!inFraction)
                grouping_ = true;
        } else if (inFraction) {
            ++maxDecimals_;
            if (c == u'0')
                minDecimals_ = maxDecimals_;
        } else if (c == u'0') {
            ++minInteger_;
        }
    }
}

QString NumberFormat::format(double value, const QLocale& locale) const
{
    if (!std::isfinite(value))
        return locale.toString(value);
    // The digits are the amount rule's, so what a box shows is what the server stores.
    para::Rakamlar r = para::ondalikRakamlar(value, maxDecimals_);
    std::string& ip = r.tam;
    std::string& fp = r.kesir;
    // Trailing zeros go down to the minimum: with "0.0#", 2.50 gives fraction "50" and then "5".
    while (int(fp.size()) > minDecimals_ && fp.back() == '0')
        fp.pop_back();
    // Zero is tested before the integer digits are cut, so -0.001 with two decimals shows "0.00"
    // without a minus.
    const bool zero = ip == "0" && fp.find_first_not_of('0') == std::string::npos;
    // With no required integer digit a lone zero is dropped, so "#.00" shows 0.5 as ".50".
    if (ip == "0" && minInteger_ == 0)
        ip.clear();
    if (int(ip.size()) < minInteger_)
        ip.insert(0, std::size_t(minInteger_ - int(ip.size())), '0');

    QString out;
    out.reserve(int(ip.size() + fp.size()) + 8);
    if (value < 0 && !zero)
        out += locale.negativeSign();
    out += prefix_;
    const QString group = locale.groupSeparator();
    const int n = int(ip.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes before a digit when the digits left are a multiple of three: "1234567"
        // becomes 1,234,567.
        if (grouping_ && i > 0 && (n - i) % 3 == 0)
            out += group;
        out += QLatin1Char(ip[std::size_t(i)]);
    }
    if (!fp.empty()) {
        out += locale.decimalPoint();
        out += QLatin1String(fp.data(), qsizetype(fp.size()));
    }
    out += suffix_;
    return out;
}

QString generalNumber(double value)
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc.toString(value, 'g', 15);
}

QString formatNumber(double value, const QString& pattern)
{
    // Display formats are few and reused for every cell, so parse each once.
    static std::mutex lock;
    static QHash<QString, NumberFormat> cache;
    NumberFormat f;
    {
        std::lock_guard g(lock);
        auto it = cache.find(pattern);
        if (it == cache.end())
            it = cache.insert(pattern, NumberFormat(pattern));
        // The parsed format is copied out, so the lock covers only the lookup and not the
        // formatting.
        f = *it;
    }
    return f.format(value);
}

} // namespace kit
