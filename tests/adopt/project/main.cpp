// main.cpp - uses every module and prints what they compute
#include <cstdio>

// The C modules whose headers are for C alone.
extern "C" {
#include "canvas.h"
#include "color.h"
#include "scene.h"
#include "shape.h"
#include "strbuf.h"
}
#include "geometry.h"
#include "list.h"
#include "registry.h"
#include "stats.h"

// Runs the modules block by block and prints their results. Order matters where state is shared:
// list_pushes is read after the pushes, and the registry is printed after scene_add has put a
// color name there for each shape it accepted.
int main()
{
    strbuf text;
    strbuf_init(&text);
    strbuf_append(&text, "total ");
    strbuf_append_number(&text, 1234567);
    std::printf("%s (%zu bytes, minimum %d, %d allocations)\n", strbuf_text(&text),
                strbuf_length(&text), strbuf_minimum, strbuf_allocations);
    strbuf_free(&text);

    struct node nodes[5];
    struct node *head = nullptr;
    for (int k = 0; k < 5; ++k) {
        nodes[k].value = k * k;
        head = list_push(head, &nodes[k]);
    }
    // Pushing in front left the values as 16, 9, 4, 1, 0; reversing puts 0 first. The five nodes
    // sum to 30 and classify as long.
    head = list_reverse(head);
    std::printf("list: %zu nodes, sum %ld, first %d, %s, %u pushes\n", list_length(head),
                list_sum(head), head->value, list_kind_names[list_classify(head)], list_pushes);

    scene s;
    scene_init(&s);
    // SCENE_MAX is 6, so scene_add refuses the last two of these eight shapes and s.count stops at
    // 6.
    for (int k = 0; k < 8; ++k)
        scene_add(&s, shape_make(3 + k, color_mix(static_cast<color>(k), COLOR_GREEN)));
    canvas c;
    // Clears c before drawing, which gives it its first contents and ends each row with a null, so
    // the rows below can print as strings.
    scene_render(&s, &c);
    char description[64];
    std::printf("%s: %zu shapes, %d degrees, %zu blue, first %s\n", scene_title, s.count,
                scene_total_angles(&s, 1), color_count(s.shapes, s.count, COLOR_BLUE),
                shape_describe(&s.shapes[0], description, sizeof description));
    for (int row = 0; row < CANVAS_HEIGHT; ++row) std::printf("  %s\n", c.cells[row]);
    std::printf("canvas: %d drawn, %d red\n", c.drawn, canvas_count(&c, 'r'));

    std::printf("registry: %d names, last %s\n", registry_count(),
                registry_get(registry_count() - 1));
    // Comes after the print because registry_get returned a pointer into a stored string, which
    // clearing destroys.
    registry_clear();

    const double samples[] = {4.5, 1.0, 9.0, 3.25};
    stats::Summary summary = stats::summarize(samples, 4);
    std::printf("stats %d: %s, spread %.2f\n", stats::version, stats::describe(summary).c_str(),
                stats::spread(summary));

    geo::Point a{1, 2}, b{7, 10};
    geo::Rect r(a, 6, 8);
    // For these points the midpoint is (4, 6), the distance 6 + 8 = 14 and the area 48; the
    // midpoint lies inside r.
    std::printf("geometry: %s to %s, midpoint %s, distance %d, area %d, %s\n",
                geo::to_string(a).c_str(), geo::to_string(b).c_str(),
                geo::to_string(geo::midpoint(a, b)).c_str(), geo::manhattan(a, b), r.area(),
                r.contains(geo::midpoint(a, b)) && !(a == b) ? "inside" : "outside");
    return 0;
}
