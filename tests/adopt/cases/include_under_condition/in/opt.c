/* opt.c */

#ifdef HAVE_OPT
#include "opt.h"
#endif

/* Stands outside the condition, so opt is defined even without HAVE_OPT. */
int opt(void) { return 1; }
