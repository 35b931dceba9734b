/* config.c - the layout the build chose */

#ifndef EXPORT
#include "settings.h"
#ifndef CONFIG_WIDTH
#error "CONFIG_WIDTH is set by the build"
#endif

#ifdef __cplusplus
extern "C" {
#endif
#endif
#define EXPORT

/* The width comes from the build and SETTINGS_SCALE is 2, so a CONFIG_WIDTH of 40 gives 80. */
EXPORT int config_columns(void)
{
    return CONFIG_WIDTH * SETTINGS_SCALE;
}

#undef EXPORT
#ifndef EXPORT
#ifdef __cplusplus
}
#endif
#endif
