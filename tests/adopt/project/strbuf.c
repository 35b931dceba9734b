/* strbuf.c - growable strings */

#include "strbuf.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Grows a heap string: both append functions get room through grow before the text is extended,
   and strbuf_init must run first. A failed append returns 0 and leaves the contents as they were. */
int strbuf_allocations = 0;
const int strbuf_minimum = STRBUF_MIN;

static int grow(strbuf *b, size_t wanted) {
    size_t capacity = b->capacity ? b->capacity : STRBUF_MIN;
    char *text;
    while (capacity < wanted) capacity *= 2;
    if (capacity == b->capacity) return 1;
    /* Held in a local because a failed realloc keeps the old block allocated; assigning straight
       to b->text would lose it. */
    text = realloc(b->text, capacity);
    if (!text) return 0;
    ++strbuf_allocations;
    b->text = text;
    b->capacity = capacity;
    return 1;
}

void strbuf_init(strbuf *b) {
    b->text = NULL;
    b->length = 0;
    b->capacity = 0;
}

int strbuf_append(strbuf *b, const char *text) {
    size_t length = strlen(text);
    if (!grow(b, b->length + length + 1)) return 0;
    /* The extra byte copies the terminating zero, which the next append overwrites. */
    memcpy(b->text + b->length, text, length + 1);
    b->length += length;
    return 1;
}

int strbuf_append_number(strbuf *b, long number) {
    char digits[32];
    snprintf(digits, sizeof digits, "%ld", number);
    return strbuf_append(b, digits);
}

const char *strbuf_text(const strbuf *b) { return b->text ? b->text : ""; }

void strbuf_free(strbuf *b) {
    free(b->text);
    strbuf_init(b);
}
