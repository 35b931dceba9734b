// report.cpp - one line of text about a ring of samples

#ifndef EXPORT
#include <stddef.h>

#include "ring.h"
#endif
#define EXPORT

#include <stdio.h>

#include "stats.h"

EXPORT int report_format(char *text, size_t size, const Ring &ring)
{
    stats::Summary summary = stats::summarize(ring);
    return snprintf(text, size,
                    "%zu samples, %ld dropped: low %.1f, high %.1f, mean %.2f, spread %.1f",
                    ring_count(&ring), ring_dropped, summary.low, summary.high, summary.mean,
                    stats::spread(summary));
}
