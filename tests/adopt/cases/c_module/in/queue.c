/* queue.c - a ring of integers */

#include "queue.h"

#include <string.h>

long queue_total = 0;
const int queue_size = QUEUE_SIZE;

int queue_put(struct queue *q, int value) {
    if (q->count == QUEUE_SIZE) return 0;
    /* The free slot lies count places after head, wrapping at the end: head 6 and count 3 give 9 %
       8, slot 1. */
    q->items[(q->head + q->count++) % QUEUE_SIZE] = value;
    /* A sum of values put; queue_take and queue_reset leave it alone. */
    queue_total += value;
    return 1;
}

int queue_take(struct queue *q, int *value)
{
    if (q->count == 0)
        return 0;
    *value = q->items[q->head];
    q->head = (q->head + 1) % QUEUE_SIZE;
    --q->count;
    return 1;
}

struct queue *queue_reset(struct queue *q) { memset(q, 0, sizeof *q); return q; }

const char *
queue_state(const struct queue *q)
{
    return q->count == 0 ? "empty" : q->count == QUEUE_SIZE ? "full" : "some";
}
