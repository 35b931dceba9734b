/* hid.c */

#include "hid.h"

/* static gives hid internal linkage, confining the name to this source. */
static int hid(void) { return 0; }
