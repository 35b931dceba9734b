/* scene.c - shapes placed together */

#include "scene.h"
#include "registry.h"

const char scene_title[] = "shapes";

void scene_init(scene *s) { s->count = 0; }

int scene_add(scene *s, shape added)
{
    if (s->count == SCENE_MAX)
        return 0;
    s->shapes[s->count++] = added;
    registry_add(color_name(added.fill));
    return 1;
}

void scene_render(const scene *s, canvas *c)
{
    canvas_clear(c, '.');
    canvas_draw_scene(c, s);
}

/* scale is for later; the compiler says it is unused. */
int scene_total_angles(const scene *s, int scale)
{
    int total = 0;
    size_t k;
    for (k = 0; k < s->count; ++k)
        total += shape_angle_sum(&s->shapes[k]);
    return total;
}
