/* canvas.c - a grid of cells that scenes are drawn on */

#include "canvas.h"
/* scene.h includes canvas.h too: a scene renders onto a canvas. */
#include "scene.h"

#include <string.h>

void canvas_clear(canvas *c, char background)
{
    int row;
    for (row = 0; row < CANVAS_HEIGHT; ++row) {
        memset(c->cells[row], background, CANVAS_WIDTH);
        c->cells[row][CANVAS_WIDTH] = '\0';
    }
    c->drawn = 0;
}

void canvas_draw_scene(canvas *c, const struct scene *s)
{
    size_t k;
    for (k = 0; k < s->count; ++k) {
        int column = (int)(k * 3) % CANVAS_WIDTH;
        int row = s->shapes[k].sides % CANVAS_HEIGHT;
        c->cells[row][column] = color_name(s->shapes[k].fill)[0];
        ++c->drawn;
    }
}

int canvas_count(const canvas *c, char mark)
{
    int count = 0, row, column;
    for (row = 0; row < CANVAS_HEIGHT; ++row)
        for (column = 0; column < CANVAS_WIDTH; ++column)
            count += c->cells[row][column] == mark;
    return count;
}
