/* sum.c - written before prototypes */

#include "sum.h"

int
sum(a, b)
	int a;
	int b;
{
	return a + b;
}

int twice(int a)
{
	return sum(a, a);
}
