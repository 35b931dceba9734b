/* ring.c - C functions that C++ can call */

#include "ring.h"

void ring_push(Ring *ring, double sample)
{
    if (ring->count < 8)
        ring->samples[ring->count++] = sample;
}

double ring_last(const Ring *ring)
{
    return ring->count ? ring->samples[ring->count - 1] : 0.0;
}
