// The header step (the default mode): one header generated and brought up
// to date in the header directory, with its record, stamp and depfile.
#pragma once

#include <string>

#include "options.h"

namespace vorlixstep {

// Why the step's names cannot be used ("" when they can): a source the
// naming rule refuses, or a --header that is not the source's header.
std::string check_header_names(const StepOptions& options);

// Runs the step; gives the exit status (0 or 1). The step works in the
// header directory and stays there.
int run_header_step(const StepOptions& options);

// Runs the step and comes back to the directory it started in, for a
// caller that goes on after it (a list of steps, a compile after its check
// copy).
int run_header_step_and_return(const StepOptions& options);

}  // namespace vorlixstep
