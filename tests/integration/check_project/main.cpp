/*
 * Prints one report line for a fixed text of four numbers.
 */
#include <cstdio>

#include "report.h"

int main()
{
    std::puts(report_line("1 2 3 4").c_str());
    return 0;
}
