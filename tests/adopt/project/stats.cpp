// stats.cpp - summaries of samples

#include "stats.h"

#include <cstdio>

namespace stats {

// Reduces an array of doubles to a Summary, from which describe and spread then work without the
// samples. An empty array gives zeros throughout, because the loops do not run and mean avoids
// dividing by zero.
const int version = 3;

Summary summarize(const double *values, std::size_t count) {
    Summary summary{0, 0, mean(values, count), count};
    for (std::size_t k = 0; k < count; ++k) {
        // The k == 0 test seeds both bounds from the first sample; otherwise the initial 0 would
        // remain the low of all-positive data.
        if (k == 0 || values[k] < summary.low) summary.low = values[k];
        if (k == 0 || values[k] > summary.high) summary.high = values[k];
    }
    return summary;
}

double mean(const double *values, std::size_t count) {
    double sum = 0;
    for (std::size_t k = 0; k < count; ++k) sum += values[k];
    return count ? sum / static_cast<double>(count) : 0;
}

std::string describe(const Summary &summary, int precision) {
    char text[96];
    std::snprintf(text, sizeof text, "%zu samples from %.*f to %.*f, mean %.*f %s", summary.count,
                  precision, summary.low, precision, summary.high, precision, summary.mean,
                  unit().c_str());
    return text;
}

const std::string &unit() {
    static const std::string name = "units";
    return name;
}

}  // namespace stats

double stats::spread(const Summary &summary)
{
    // Caps the result: a low of -600 and a high of 600 give 1000, not 1200.
    return clamp(summary.high - summary.low, 0.0, 1000.0);
}
