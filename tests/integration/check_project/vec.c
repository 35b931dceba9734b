/* vec.c - a growing vector of ints
 *
 * vec.h is generated from this file; C++ modules include it too.
 */

#ifndef EXPORT
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct IntVec
{
    int *items;
    size_t size;
    size_t capacity;
} IntVec;
#endif
#include <stdlib.h>
#define EXPORT

EXPORT void vec_init(IntVec *vec)
{
    vec->items = NULL;
    vec->size = 0;
    vec->capacity = 0;
}

EXPORT int vec_push(IntVec *vec, int item)
{
    if (vec->size == vec->capacity) {
        size_t capacity = vec->capacity ? 2 * vec->capacity : 8;
        int *items = realloc(vec->items, capacity * sizeof *items);
        if (!items)
            return 0;
        vec->items = items;
        vec->capacity = capacity;
    }
    vec->items[vec->size++] = item;
    return 1;
}

EXPORT void vec_free(IntVec *vec)
{
    free(vec->items);
}

#undef EXPORT
#ifndef EXPORT
#ifdef __cplusplus
}
#endif
#endif
