/* base32.c */

#include "../include/codec.h"

/* Matches the declaration in codec.h, which the relative include brings in. */
int codec_width(void) { return 5; }
