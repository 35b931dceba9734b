// What vorlixstep says: on standard error, where a build shows it; a
// failure ends the step with status 1.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"

namespace vorlixstep {

// Writes output (what the generator and the update tool wrote) and then
// "vorlixstep: REASON" to standard error; gives 1, the step's status.
int report_failure(std::string_view output, std::string_view reason);

// Writes text (whole lines) to standard error.
void report_lines(std::string_view text);

// Writes "vorlixstep: TEXT" as one line to standard error.
void report_line(std::string_view text);

// What failed, with the system's text for error: "WHAT: TEXT".
std::string failure_text(const std::string& what, platform::Error error);

}  // namespace vorlixstep
