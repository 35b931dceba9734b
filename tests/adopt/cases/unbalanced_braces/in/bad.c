/* bad.c */

#include "bad.h"

int bad(void)
{
    if (1) {
        return 0;
}
