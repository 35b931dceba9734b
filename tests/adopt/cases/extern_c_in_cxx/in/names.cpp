// names.cpp - kept in C++, called from C

#include "names.h"

#include <string>
#include <vector>

static std::vector<std::string> all;

int names_add(const char *name)
{
    all.push_back(name);
    return static_cast<int>(all.size());
}

int names_count(void) { return static_cast<int>(all.size()); }
