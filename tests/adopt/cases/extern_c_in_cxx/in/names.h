/*
 * Gives both functions C linkage under C++, so C callers can link to them.
 */
#ifndef NAMES_H
#define NAMES_H
#ifdef __cplusplus
extern "C" {
#endif
int names_add(const char *name);
int names_count(void);
#ifdef __cplusplus
}
#endif
#endif
