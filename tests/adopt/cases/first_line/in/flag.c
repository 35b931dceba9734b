/*
 * Combines bits with OR, so flags already set stay set.
 */
#include "flag.h"
int flag_set(int bits, int flag) { return bits | flag; }
