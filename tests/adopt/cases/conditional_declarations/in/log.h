/*
 * Declares log_detail as a function under LOG_VERBOSE, otherwise as a macro that drops its
 * argument unevaluated.
 */
#ifndef LOG_H
#define LOG_H
void log_line(const char *text);
#ifdef LOG_VERBOSE
void log_detail(const char *text);
#else
#define log_detail(text) ((void)0)
#endif
#endif
