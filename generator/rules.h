// The rules that turn source lines into header lines.
#pragma once

#include <string>
#include <string_view>

#include "output.h"
#include "settings.h"
#include "source_line.h"

namespace vorlix {

// What every rule works on.
struct RunContext {
  const Settings& settings;
  SourceLine& line;
  HeaderOutput& header;
};

// Start phase: copies the leading comment block; consumes the line ending it.
void copy_leading_comment(RunContext& run);

// Line rule 1: an "#ifndef EXPORT" block's inside, up to its matching #endif.
void copy_export_block(RunContext& run);

// Line rule 2: an EXPORT line as a declaration, a directive or an extern.
void export_line(RunContext& run);

// Writes the #line directive that points at a source line (in -L mode only).
void write_line_directive(RunContext& run);

}  // namespace vorlix
