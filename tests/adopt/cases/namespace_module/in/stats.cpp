// stats.cpp - summaries

#include "stats.h"

#include <cstdio>

namespace stats {

// The extern declaration in stats.h gives this external linkage; a const at namespace scope is
// otherwise internal.
const int version = 2;

Summary summarize(const double *values, std::size_t count) {
    Summary s{0, 0};
    for (std::size_t k = 0; k < count; ++k) {
        // The k == 0 test seeds both bounds from the first value, so all-positive input does not
        // keep low at 0; with no values both stay 0.
        if (k == 0 || values[k] < s.low) s.low = values[k];
        if (k == 0 || values[k] > s.high) s.high = values[k];
    }
    return s;
}

std::string show(const Summary &summary, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f..%.*f", digits, summary.low, digits, summary.high);
    return text;
}

}  // namespace stats

double stats::width(const Summary &summary) { return summary.high - summary.low; }
