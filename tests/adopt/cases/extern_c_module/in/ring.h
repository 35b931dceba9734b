/* ring.h - C functions that C++ can call */
#ifndef RING_H
#define RING_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct Ring {
    double samples[8];
    unsigned count;
} Ring;

void ring_push(Ring *ring, double sample);
double ring_last(const Ring *ring);

#ifdef __cplusplus
}
#endif

#endif
