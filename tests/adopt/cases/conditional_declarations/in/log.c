/* log.c - lines on standard error */

#include "log.h"
#include <stdio.h>

void log_line(const char *text)
{
    fprintf(stderr, "%s\n", text);
}

#ifdef LOG_VERBOSE
void log_detail(const char *text)
{
    fprintf(stderr, "  %s\n", text);
}
#endif
