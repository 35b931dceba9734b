/*
 * Makes EXTERN empty under VARS_C, so vars.h defines its variables there and merely declares them
 * elsewhere.
 */
#ifndef DEFS_H
#define DEFS_H
#ifdef VARS_C
#define EXTERN
#else
#define EXTERN extern
#endif
#include "vars.h"
#endif
