/* late.c */

int early(void) { return 1; }

#include "late.h"

/* LATE comes from late.h, so this must follow the include. */
int late(void) { return LATE; }
