// The header step's generation: what `vorlix SOURCE-ARGUMENT -C [-L]` does
// in the current directory, done in this process with the generator's and
// the update tool's cores, or by running a generator the caller names.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"
#include "trapped_line.h"

namespace vorlixstep {

using vorlix::TrappedLine;
using vorlix::TrapReason;

struct GenerateRequest {
  std::string source_argument;       // what the generator is given as its source
  std::string source_file;           // the file read, from here; "" opens source_argument
  bool line_directives = false;      // -L
  std::optional<std::string> guard;  // replaces the guard symbol (in process only)
  std::string header;                // the header name the source argument gives
  std::string vorlix;                // "" in process; else the generator to run
  std::string sync_directory;        // with vorlix: put first on PATH
  // In process: called with the temporary header's name once it is complete
  // and before the update core keeps or replaces the header; an error leaves
  // the header as it was and fails the step. A generator run as a program
  // does both itself, so it is not called then.
  std::function<platform::Error(const std::string& temporary)> before_update;
};

struct GenerateResult {
  std::string output;                // all the generator and update tool wrote, in order
  std::string failure;               // "" or why the header is not up to date
  std::vector<TrappedLine> trapped;  // lines the leading comment copy took or dropped
  bool changed = false;              // an existing header's text changed
};

// Runs in the current directory; writes nothing to standard output or error.
GenerateResult generate_header(const GenerateRequest& request);

// Keeps header, or puts the complete temporary header in its place, with the
// update tool's core as the header step does (for a header written by other
// code than the generator's: an umbrella).
GenerateResult update_header(const std::string& header, const std::string& temporary);

// What a trapped line's warning says of it.
std::string_view trap_reason_text(TrapReason reason);

}  // namespace vorlixstep
