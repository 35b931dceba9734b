/* level.c - one global level */
#include "level.h" // its own header
int level = 1; // the start
int level_raise(void)
{
    return ++level;
}
