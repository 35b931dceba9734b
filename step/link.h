// The source's name in the header directory, for a generator run as a
// program (--vorlix with --source): a link that leads to the source, or,
// where the system refuses links, a copy. Only a name the record shows as
// the step's own is ever replaced.
#pragma once

#include <string>

#include "step_record.h"

namespace vorlixstep {

// Makes name, in the current directory, lead to target (an absolute path).
// A name that already leads there, or is the source itself, is used as it
// stands. Gives "" or why the step cannot go on (the name is left alone).
std::string provide_source(StepRecord& record, const std::string& name, const std::string& target,
                           const std::string& shown_directory);

}  // namespace vorlixstep
