/*
 * Declares flag_set, which takes the current bits and a flag.
 */
#pragma once
int flag_set(int bits, int flag);
