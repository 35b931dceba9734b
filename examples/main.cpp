// main.cpp - uses the queue modules through their generated headers.
#include <stdio.h>

#include "stats.h"

static int print_item(int item, void *)
{
    printf("%d\n", item);
    return 0;
}

int main()
{
    Queue q;
    queue_init(&q);
    for (int i = 1; i <= 4; ++i)
        queue_push(&q, i * i);
    int first;
    queue_pop(&q, &first);
    printf("first %d, %zu left of %zu, sum %ld\n", first, queue_size(&q), queue_capacity,
           queue_sum(&q));
    return queue_visit(&q, print_item);
}
