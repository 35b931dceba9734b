/* queue.cpp - a fixed-size queue of integers
 *
 * The declarations in queue.h are generated from this file.
 */

#ifndef EXPORT
#include <stddef.h>

// Capacity of every queue.
#define QUEUE_CAPACITY 64

// Keeps integers in a circular array: count items run from head, the oldest, and wrap at the
// array's end. queue_init must come before the other calls. A push on a full queue or a pop on an
// empty one returns false and changes only queue_errors, which all queues share.
struct Queue {
    int items[QUEUE_CAPACITY];
    size_t head;
    size_t count;
};
#endif
#define EXPORT

EXPORT /* true when nothing is queued */
#define QUEUE_EMPTY(q) ((q)->count == 0)

EXPORT typedef int (*QueueVisitor)(int item, void *context);

EXPORT const size_t queue_capacity = QUEUE_CAPACITY;

EXPORT int queue_errors = 0;

static size_t slot(const Queue *q, size_t index)
{
    return (q->head + index) % QUEUE_CAPACITY;
}

EXPORT void queue_init(Queue *q)
{
    q->head = 0;
    q->count = 0;
}

EXPORT bool queue_push(Queue *q,
                       int item)
{
    if (q->count == QUEUE_CAPACITY) {
        ++queue_errors;
        return false;
    }
    // The old count picks the place behind the newest item: head 62 and count 3 give index 1.
    q->items[slot(q, q->count++)] = item;
    return true;
}

EXPORT bool queue_pop(Queue *q, int *item)
{
    if (QUEUE_EMPTY(q)) {
        ++queue_errors;
        return false;
    }
    *item = q->items[q->head];
    q->head = (q->head + 1) % QUEUE_CAPACITY;
    --q->count;
    return true;
}

// Goes from oldest to newest and returns the first nonzero result of visit, or 0.
EXPORT int queue_visit(const Queue *q, QueueVisitor visit, void *context = 0)
{
    for (size_t i = 0; i < q->count; ++i)
        if (int stop = visit(q->items[slot(q, i)], context))
            return stop;
    return 0;
}

EXPORT inline size_t queue_size(const Queue *q)
{
    return q->count;
}
