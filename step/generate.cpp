#include "generate.h"

#include <new>

#include "fatal.h"
#include "generate_routes.h"
#include "memory_reserve.h"
#include "settings.h"

namespace vorlixstep {

std::optional<platform::FileIdentity> identity_of(const std::string& path) {
  platform::FileIdentity identity;
  if (platform::file_identity(path.c_str(), &identity)) return std::nullopt;
  return identity;
}

std::string outcome_failure(const GeneratorOutcome& outcome, const std::string& header) {
  if (!outcome.exited) return "vorlix was ended by signal " + std::to_string(outcome.code);
  if (outcome.code != 0) return "vorlix exited with status " + std::to_string(outcome.code);
  // vorlix does not pass vorlixsync's outcome on: the files tell it.
  bool link = false;
  if (!platform::query_link((header + "__").c_str(), &link))
    return "vorlixsync did not take " + header + "__, so " + header + " is not up to date";
  if (!identity_of(header)) return header + " was not written";
  return "";
}

std::string_view trap_reason_text(TrapReason reason) {
  switch (reason) {
    case TrapReason::first_line_skipped:
      return "the first line is skipped";
    case TrapReason::line_after_comment_skipped:
      return "the line right after the leading comment is skipped";
    case TrapReason::copied_as_comment:
      return "a line holding \"//\" is copied into the header as part of the leading comment";
  }
  return "";
}

namespace {

// A request the generator cannot carry out as the step means it, or "".
std::string refusal(const GenerateRequest& request) {
  // Such an argument makes vorlix read standard input instead of a file.
  if (vorlix::reads_standard_input(request.source_argument))
    return "\"" + request.source_argument + "\" is read from standard input, not as a file";
  // A generator run as a program writes the guard its source argument gives.
  if (!request.vorlix.empty() && request.guard &&
      request.guard != vorlix::guard_symbol_for(request.source_argument))
    return "a guard symbol of the step's own cannot be given to " + request.vorlix;
  return "";
}

}  // namespace

GenerateResult generate_header(const GenerateRequest& request) {
  GenerateResult result;
  result.failure = refusal(request);
  if (!result.failure.empty()) return result;
  // Room to report running out of memory, as vorlix has.
  vorlix::MemoryReserve reserve;
  try {
    if (request.vorlix.empty())
      generate_in_process(request, &result);
    else
      generate_with_program(request, &result);
  } catch (const std::bad_alloc&) {
    // What the generator's own run would have said had it got that far.
    platform::TextSink output(&result.output);
    vorlix::write_error_line(output,
                             "vorlix: line 0 (BEGIN): " + std::string(vorlix::kOutOfMemory));
    result.failure = outcome_failure({true, 1}, request.header);
  }
  return result;
}

}  // namespace vorlixstep
