// One header step: vorlix -C in the header directory, then the stamp and
// the depfile; quiet unless the header changed or something failed.
#pragma once

#include "step_options.h"

namespace vorlixstep {

// Runs the step; gives the exit status of vorlixstep (0 or 1).
int run_step(const StepOptions& options);

}  // namespace vorlixstep
