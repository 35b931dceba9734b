// The two ways generate_header works, and what both check afterwards.
#pragma once

#include <optional>
#include <string>

#include "generate.h"
#include "platform.h"

namespace vorlixstep {

// The generator's and the update tool's cores in this process.
void generate_in_process(const GenerateRequest& request, GenerateResult* result);

// The generator the request names, run as a program with its output captured.
void generate_with_program(const GenerateRequest& request, GenerateResult* result);

// The lines the generator's leading comment copy traps in a source, found by
// the generator's core reading its head alone.
std::vector<TrappedLine> trapped_lines(const GenerateRequest& request);

// What vorlix's run ended with: its exit status, or the signal that ended it.
struct GeneratorOutcome {
  bool exited = true;
  int code = 0;
};

// Why the header is not up to date after the generator's run, or "": the
// run must have succeeded and left the header, with no temporary header.
std::string outcome_failure(const GeneratorOutcome& outcome, const std::string& header);

// Which file a name designates and when its text last changed, or nothing
// when it cannot be examined.
std::optional<platform::FileIdentity> identity_of(const std::string& path);

}  // namespace vorlixstep
