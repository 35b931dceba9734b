/* table.c - data other modules read */

#include "table.h"

const int table_primes[] = {2, 3, 5, 7};
const char *const table_names[] = {"low", "high"};
struct limits table_limits = {0, 100};
int table_rows = 4, table_columns = 2;
char table_title[16] = "primes";
