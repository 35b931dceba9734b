/* settings.h - written by hand, found on the program's include path */
#ifndef SETTINGS_H
#define SETTINGS_H

#define SETTINGS_SCALE 2

#endif
