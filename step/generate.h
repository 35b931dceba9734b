// The generation engine the header step calls: one header generated and
// brought up to date in the current directory.
//
// TEMPORARY: this engine runs the vorlix program (the one given, or the one
// beside vorlixstep) instead of the generator's core in this process; the
// in-process engine replaces both files.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform.h"

namespace vorlixstep {

struct GenerateRequest {
  std::string source_argument;  // what the generator is given as its source
  std::string source_file;      // the file read; "" opens source_argument
  bool line_directives = false;
  std::optional<std::string> guard;  // replaces the guard symbol
  std::string header;                // the header name (derived; for the checks)
  std::string vorlix;                // "" in process; else the generator to run
  std::string sync_directory;        // with vorlix: first on PATH
  // Called with the temporary header's name once it is complete and before the update
  // core keeps or replaces the header (the record notes the new bytes here).
  std::function<platform::Error(const std::string& temporary)> before_update;
};
struct TrappedLine {
  std::uint64_t line;
  int reason;  // which case
};
struct GenerateResult {
  std::string output;                // all the generator and update tool wrote, in order
  std::string failure;               // "" or the reason the header is not up to date
  std::vector<TrappedLine> trapped;  // lines the leading comment copy took or dropped
  bool changed = false;              // an existing header's text changed
};
GenerateResult generate_header(const GenerateRequest& request);  // in the current directory

}  // namespace vorlixstep
