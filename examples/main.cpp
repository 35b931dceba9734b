// main.cpp - feeds samples into a ring and prints the report about them.
#include <stdio.h>

#include "report.h"
#include "ring.h"

int main()
{
    Ring ring;
    ring_init(&ring);
    for (int i = 1; i <= 10; ++i)
        ring_push(&ring, static_cast<double>(i * i % 11));
    char text[128];
    report_format(text, sizeof text, ring);
    printf("%s\n", text);
    return 0;
}
