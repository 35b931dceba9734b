// One generator run: start phase, line phase, end phase.
#pragma once

#include <string>
#include <vector>

namespace vorlix {

// Runs the generator on split arguments (the first is the program name as
// invoked) and returns the exit status.
int run(const std::vector<std::string>& arguments);

}  // namespace vorlix
