// stats.cpp - figures over the samples in a ring
//
// stats.h is generated from this file; everything in it is in namespace stats.

#ifndef EXPORT
#include "ring.h"

namespace stats {

struct Summary {
    double low;
    double high;
    double mean;
};
#endif
#define EXPORT

EXPORT Summary summarize(const Ring &ring)
{
    Summary summary{0.0, 0.0, 0.0};
    for (size_t i = 0; i < ring_count(&ring); ++i) {
        double sample = ring_at(&ring, i);
        if (i == 0 || sample < summary.low)
            summary.low = sample;
        if (i == 0 || sample > summary.high)
            summary.high = sample;
        summary.mean += sample;
    }
    if (ring_count(&ring) > 0)
        summary.mean /= static_cast<double>(ring_count(&ring));
    return summary;
}

EXPORT inline double spread(const Summary &summary)
{
    return summary.high - summary.low;
}

#undef EXPORT
#ifndef EXPORT
}  // namespace stats
#endif
