/*
 * Shares data tables; table_names has no size here, so includers cannot take its sizeof.
 */
#ifndef TABLE_H
#define TABLE_H
struct limits { int low, high; };
extern const int table_primes[4];
extern const char *const table_names[];
extern struct limits table_limits;
extern int table_rows, table_columns;
extern char table_title[16];
#endif
