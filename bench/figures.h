// Small helpers the benchmark programs share: the clock, durations as numbers, percentiles, and the
// platform and locale of those that draw.
#pragma once

#include <QLocale>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }
inline double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The value at fraction p (0.5 the median, 0.99 the 99th percentile) of the samples; 0 for none.
inline double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// Before the QApplication of a benchmark that draws: the offscreen platform unless one is chosen,
// and the Turkish number and date formats the client shows.
inline void offscreenTurkish()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

// Runs a measurement on SQLite, then on PostgreSQL when TEZVAL_TEST_POSTGRES points at a cluster
// (scripts/test-postgres), else says that it was not measured there.
inline void herMotorda(const std::function<void(const char* motor)>& olc)
{
    qputenv("TEZVAL_TEST_ENGINE", "sqlite");
    olc("SQLite");
    if (!qEnvironmentVariableIsEmpty("TEZVAL_TEST_POSTGRES")) {
        qputenv("TEZVAL_TEST_ENGINE", "postgresql");
        olc("PostgreSQL");
    } else {
        std::printf("PostgreSQL: not measured (TEZVAL_TEST_POSTGRES not set)\n");
    }
}

} // namespace bench
