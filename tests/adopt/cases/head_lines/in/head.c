/* head.c - heads written every way */

#include "head.h"

int first(int a, /* the left */
          int b) /* the right = b */ {
    return a + b;
}
int second(void) { return first(1, 2); } int third(int x) { return x; }
