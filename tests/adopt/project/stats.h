// stats.h - summaries of samples
#ifndef STATS_H
#define STATS_H

#include <cstddef>
#include <string>

namespace stats {

struct Summary {
    double low;
    double high;
    double mean;
    std::size_t count;
};

// Keeps value between low and high.
template <class T>
T clamp(T value, T low, T high)
{
    return value < low ? low : value > high ? high : value;
}

Summary summarize(const double *values, std::size_t count);
double mean(const double *values, std::size_t count);
double spread(const Summary &summary);
std::string describe(const Summary &summary, int precision = 1);
const std::string &unit();

extern const int version;

}  // namespace stats

#endif
