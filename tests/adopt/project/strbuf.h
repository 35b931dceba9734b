/* strbuf.h - growable strings */
#ifndef STRBUF_H
#define STRBUF_H

#include <stddef.h>

/* Declares a growable string that is initialised before use and freed afterwards; its first
   allocation is at least this size. */
#define STRBUF_MIN 16

typedef struct strbuf {
    /* NULL until the first successful append, then heap memory released by strbuf_free. */
    char *text;
    /* Excludes the terminating zero, so allocated text needs capacity of at least length + 1. */
    size_t length;
    size_t capacity;
} strbuf;

/* How many bytes the buffer holds. */
static inline size_t strbuf_length(const strbuf *b) { return b->length; }

void strbuf_init(strbuf *b);
int strbuf_append(strbuf *b, const char *text);
int strbuf_append_number(strbuf *b, long number);
const char *strbuf_text(const strbuf *b);
void strbuf_free(strbuf *b);

extern int strbuf_allocations;
extern const int strbuf_minimum;

#endif
