// --each LIST: the header steps of a list, one a line, in one process, so
// that a build runs one step program for many headers. Each line holds the
// rest of one header step's command line, its words separated by tabs,
// after the options the command line gives them all. LIST "-" is standard
// input.
#pragma once

#include <string>
#include <vector>

#include "options.h"

namespace vorlixstep {

// Runs every step of the list named by options.each; arguments is the whole
// command line after the program name. Every line's command line is checked
// before any step runs (status 2 and the line's number when one cannot be
// used); then each step runs as it would alone, also after one failed, and
// the status is 1 when any failed. The list's --stamp (and --depfile, which
// names every header of the list) is written once all of them succeeded.
int run_each(const std::vector<std::string>& arguments, const StepOptions& options);

}  // namespace vorlixstep
