// stats.cpp - figures about a queue's contents
#define EXPORT

EXPORT
#include "queue.h"

static int add_item(int item, void *context)
{
    *static_cast<long *>(context) += item;
    return 0;
}

EXPORT long queue_sum(const Queue *q)
{
    long sum = 0;
    queue_visit(q, add_item, &sum);
    return sum;
}
