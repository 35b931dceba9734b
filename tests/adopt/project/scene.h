/* scene.h - shapes placed together */
#ifndef SCENE_H
#define SCENE_H

#include "canvas.h"
#include "shape.h"

#define SCENE_MAX 6

typedef struct scene {
    shape shapes[SCENE_MAX];
    /* The first count entries of shapes are in use; scene_init must zero this before the first
       scene_add. */
    size_t count;
} scene;

void scene_init(scene *s);
int scene_add(scene *s, shape added);
void scene_render(const scene *s, canvas *c);
int scene_total_angles(const scene *s, int scale);

extern const char scene_title[];

#endif
