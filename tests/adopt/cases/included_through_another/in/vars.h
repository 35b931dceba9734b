/* vars.h - defined in vars.c, declared elsewhere */
EXTERN int verbose;
EXTERN int width;
int vars_reset(void);
