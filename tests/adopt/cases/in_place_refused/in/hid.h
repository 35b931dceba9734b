/*
 * Declares hid, an int function without parameters, behind an include guard.
 */
#ifndef HID_H
#define HID_H
int hid(void);
#endif
