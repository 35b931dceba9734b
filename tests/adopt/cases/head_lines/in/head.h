/*
 * Declares three int functions, guarded against repeated inclusion.
 */
#ifndef HEAD_H
#define HEAD_H
int first(int a, int b);
int second(void);
int third(int x);
#endif
