/* ring.c - the most recent samples of a sensor, oldest first
 *
 * ring.h is generated from this file. C++ modules include it too: the
 * blocks at the top and the bottom give it C linkage there.
 */

#ifndef EXPORT
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* How many samples a ring keeps. */
#define RING_SIZE 8

typedef struct Ring {
    double samples[RING_SIZE];
    size_t start;
    size_t count;
} Ring;

static inline size_t ring_count(const Ring *ring)
{
    return ring->count;
}
#endif
#define EXPORT

/* A C constant: a definition in the module, an extern declaration in ring.h. */
EXPORT size_t const ring_capacity = RING_SIZE;

EXPORT long ring_dropped = 0;

EXPORT void ring_init(Ring *ring)
{
    ring->start = 0;
    ring->count = 0;
}

EXPORT void ring_push(Ring *ring, double sample)
{
    if (ring->count == RING_SIZE) {
        ring->start = (ring->start + 1) % RING_SIZE;
        --ring->count;
        ++ring_dropped;
    }
    ring->samples[(ring->start + ring->count) % RING_SIZE] = sample;
    ++ring->count;
}

EXPORT double ring_at(const Ring *ring, size_t index)
{
    return ring->samples[(ring->start + index) % RING_SIZE];
}

#undef EXPORT
#ifndef EXPORT
#ifdef __cplusplus
}
#endif
#endif
