// The umbrella header: one header that includes a set of headers, in the
// frame of a generated header, replaced only when its text changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "options.h"

namespace vorlixstep {

// "#ifndef G", "#define G", "", one `#include "H"` per header in byte order
// (each once), "", "#endif", every line ended by CR LF; G is the guard
// symbol of name.
std::string umbrella_text(std::string_view name, std::vector<std::string> headers);

// Why these names cannot make an umbrella, or "": a name without a guard
// symbol, a header that cannot be included by name, the umbrella among
// its own headers.
std::string check_umbrella_names(const StepOptions& options);

// Writes the umbrella; gives the exit status (0 or 1).
int run_umbrella_step(const StepOptions& options);

}  // namespace vorlixstep
