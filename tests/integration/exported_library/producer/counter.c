/* counter.c - numbers that go up */
#define EXPORT

static int last;

/* The next number, from 1. */
EXPORT int counter_next(void)
{
    return ++last;
}
