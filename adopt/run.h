// One run of vorlixadopt: adopt the module, report, write the result.
#pragma once

#include "options.h"

namespace vorlixadopt {

// Returns the exit status: 0 adopted, 1 refused or failed.
int run(const Options& options);

}  // namespace vorlixadopt
