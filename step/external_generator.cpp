// The header step with a generator the caller chose, run as a program:
// vorlix SOURCE-ARGUMENT -C [-L] with its output captured.
#include <algorithm>
#include <optional>

#include "generate_routes.h"
#include "shell.h"

namespace vorlixstep {
namespace {

using platform::Error;

bool has_directory(const std::string& program) {
  return std::any_of(program.begin(), program.end(), platform::is_path_separator);
}

// vorlix starts vorlixsync through $SHELL, whose start-up files could change
// PATH: the system's plain shell finds the vorlixsync put first here.
std::string prepare_environment(const GenerateRequest& request) {
  if (!request.sync_directory.empty()) {
    std::string path = request.sync_directory;
    if (const char* outside = platform::environment_variable("PATH"))
      path += platform::path_list_separator() + std::string(outside);
    if (Error error = platform::set_environment_variable("PATH", path.c_str()))
      return "cannot set PATH: " + platform::error_text(error);
  }
  std::string shell = platform::default_command_shell();
  if (Error error = platform::set_environment_variable("SHELL", shell.c_str()))
    return "cannot set SHELL: " + platform::error_text(error);
  return "";
}

}  // namespace

void generate_with_program(const GenerateRequest& request, GenerateResult* result) {
  result->trapped = trapped_lines(request);
  result->failure = prepare_environment(request);
  if (!result->failure.empty()) return;
  // Both output streams into one pipe, so that a failure shows them in order.
  platform::ProcessRequest process;
  process.program = request.vorlix;
  process.search = !has_directory(request.vorlix);
  process.arguments = {request.vorlix, request.source_argument, "-C"};
  if (request.line_directives) process.arguments.push_back("-L");
  process.command_line = vorlix::join_command_line(process.arguments);
  process.capture_output = true;
  const std::optional<platform::FileIdentity> before = identity_of(request.header);
  platform::ProcessOutcome outcome;
  if (Error error = platform::run_process(process, &outcome)) {
    result->output = std::move(outcome.output);
    result->failure = "cannot run " + request.vorlix + ": " + platform::error_text(error);
    return;
  }
  result->output = std::move(outcome.output);
  result->failure = outcome_failure({outcome.exited, outcome.code}, request.header);
  result->changed = result->failure.empty() && before && before != identity_of(request.header);
}

}  // namespace vorlixstep
