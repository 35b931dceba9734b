/*
 * Declares the int query that base32.c answers with 5.
 */
#ifndef CODEC_H
#define CODEC_H
int codec_width(void);
#endif
