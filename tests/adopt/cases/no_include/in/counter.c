// counter.c - numbers in order
// (it never included its header)
typedef unsigned long counter_t;

static counter_t last;

counter_t counter_next(void)
{
    return ++last;
}
