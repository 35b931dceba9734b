/* bad.c */

#include "bad.h"

/* The int constant 0 converts to the long return type. */
long bad(void) { return 0; }
