/* queue.h - a ring of integers */
#ifndef QUEUE_H
#define QUEUE_H

#include <stddef.h>

#define QUEUE_SIZE 8

struct queue {
    int items[QUEUE_SIZE];
    size_t head, count;
};

/* Adds value at the end; 0 when the queue is full. */
int queue_put(struct queue *q, int value);
int queue_take(struct queue *q, int *value);
struct queue *queue_reset(struct queue *q);
const char *queue_state(const struct queue *q);

extern long queue_total;
extern const int queue_size;

#endif /* QUEUE_H */
