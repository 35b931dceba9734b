// The header step (the default mode): one header generated and brought up
// to date in the header directory, with its record, stamp and depfile.
#pragma once

#include <string>

#include "options.h"

namespace vorlixstep {

// Why the step's names cannot be used ("" when they can): a source the
// naming rule refuses, or a --header that is not the source's header.
std::string check_header_names(const StepOptions& options);

// Runs the step; gives the exit status (0 or 1).
int run_header_step(const StepOptions& options);

}  // namespace vorlixstep
