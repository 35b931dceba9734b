/*
 * Declares functions whose attributes are written directly or through the macros NORETURN and API.
 */
#ifndef DIE_H
#define DIE_H
#define NORETURN __attribute__((noreturn))
NORETURN void die(const char *why);
void warn(const char *why) __attribute__((cold));
int code(void);
#define API __attribute__((visibility("default")))
API int visible(void);
#endif
