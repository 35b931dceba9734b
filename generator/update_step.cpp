#include "update_step.h"

#include <cerrno>

#include "platform.h"
#include "shell.h"

namespace vorlix {
namespace {

std::string command_shell() {
  for (const char* name : {"SHELL", "COMSPEC", "ComSpec"})
    if (const char* value = platform::environment_variable(name)) return value;
  return platform::default_command_shell();
}

}  // namespace

void run_update_step(const Settings& settings, const Diagnostics& diagnostics) {
  platform::ProcessRequest request =
      program_request(command_shell(), "vorlixsync", settings.header_name, settings.output_target);
  platform::ProcessOutcome outcome;
  platform::Error error = platform::run_process(request, &outcome);
  if (error || !outcome.exited || reports_not_run(outcome.code))
    diagnostics.fail("cannot run update tool \"vorlixsync\"");
  // The tool leaves the temporary header behind only when it could not act;
  // only a name that is certainly gone tells that it did.
  platform::Error gone = platform::query_attributes(settings.output_target.c_str());
  if (gone.number != ENOENT && gone.number != ENOTDIR)
    diagnostics.fail("header \"" + settings.header_name + "\" was not updated");
}

}  // namespace vorlix
