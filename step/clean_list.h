// --clean and --list: the records found in each directory given and in the
// directories below it (not through links, not into hidden directories).
#pragma once

#include "options.h"

namespace vorlixstep {

// Removes every recorded name of every header not kept that still is what
// the step made; a name changed since is left, named once in a warning, and
// dropped from the record. Gives the exit status (0, or 1 when something
// could not be removed or read).
int run_clean(const StepOptions& options);

// Prints every recorded name that still is what the step made, one path a
// line. Gives the exit status.
int run_list(const StepOptions& options);

}  // namespace vorlixstep
