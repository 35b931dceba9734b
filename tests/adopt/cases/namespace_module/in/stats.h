// stats.h - summaries
#ifndef STATS_H
#define STATS_H

#include <cstddef>
#include <string>

namespace stats {

struct Summary {
    double low, high;
};

Summary summarize(const double *values, std::size_t count);
double width(const Summary &summary);
// Callers that omit digits get two decimals: bounds 1 and 4.5 show as 1.00..4.50.
std::string show(const Summary &summary, int digits = 2);
extern const int version;

}  // namespace stats

#endif
