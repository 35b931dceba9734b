/* done.c */

#define EXPORT

/* EXPORT is an empty macro here, so this compiles as int done(void). */
EXPORT int done(void)
{
    return 1;
}
