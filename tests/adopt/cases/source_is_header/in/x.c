/* x.c */
int x;
