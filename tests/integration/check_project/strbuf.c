/* strbuf.c - text collected on a vector */

#define EXPORT

/* EXPORT is empty here, so the compiler sees only the include. */
EXPORT
#include "vec.h"

#undef EXPORT
#ifndef EXPORT
#ifdef __cplusplus
extern "C" {
#endif

typedef struct StrBuf
{
    IntVec chars;
} StrBuf;
#endif
#define EXPORT

EXPORT void strbuf_init(StrBuf *buf)
{
    /* Must run before the first add, since vec_push reads size and capacity. */
    vec_init(&buf->chars);
}

EXPORT void strbuf_add(StrBuf *buf, const char *text)
{
    /* The closing zero is not stored, so size equals the text's length. */
    while (*text)
        vec_push(&buf->chars, *text++);
}

EXPORT size_t strbuf_length(const StrBuf *buf)
{
    return buf->chars.size;
}

#undef EXPORT
#ifndef EXPORT
#ifdef __cplusplus
}
#endif
#endif
