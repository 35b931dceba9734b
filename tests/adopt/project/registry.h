/* registry.h - names kept by a C++ module for C and C++ callers */
#ifndef REGISTRY_H
#define REGISTRY_H

#ifdef __cplusplus
extern "C" {
#endif

int registry_add(const char *name);
int registry_count(void);
const char *registry_get(int index);
void registry_clear(void);

#ifdef __cplusplus
}
#endif

#endif
