/* canvas.h - a grid of cells that scenes are drawn on */
#ifndef CANVAS_H
#define CANVAS_H

#define CANVAS_WIDTH 8
#define CANVAS_HEIGHT 4

typedef struct canvas {
    char cells[CANVAS_HEIGHT][CANVAS_WIDTH + 1];
    int drawn;
} canvas;

struct scene;

void canvas_clear(canvas *c, char background);
void canvas_draw_scene(canvas *c, const struct scene *s);
int canvas_count(const canvas *c, char mark);

#endif
