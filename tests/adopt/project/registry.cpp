// registry.cpp - names kept by a C++ module for C and C++ callers

#include "registry.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> &names()
{
    static std::vector<std::string> list;
    return list;
}

}  // namespace

int registry_add(const char *name)
{
    names().push_back(name);
    return static_cast<int>(names().size()) - 1;
}

int registry_count(void) { return static_cast<int>(names().size()); }

const char *registry_get(int index)
{
    if (index < 0 || index >= registry_count())
        return nullptr;
    return names()[static_cast<std::size_t>(index)].c_str();
}

void registry_clear(void) { names().clear(); }
