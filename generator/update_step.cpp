#include "update_step.h"

#include "platform.h"

namespace vorlix {
namespace {

std::string command_shell() {
  for (const char* name : {"SHELL", "COMSPEC", "ComSpec"})
    if (const char* value = platform::environment_variable(name)) return value;
  return platform::default_command_shell();
}

}  // namespace

void run_update_step(const Settings& settings, const Diagnostics& diagnostics) {
  std::string shell = command_shell();
  std::string command = "vorlixsync " + platform::quote_for_shell(settings.header_name) + " " +
                        platform::quote_for_shell(settings.output_target);
  platform::ProcessOutcome outcome;
  int error =
      platform::run_shell_command(shell, platform::command_switch(shell), command, &outcome);
  // 126 and 127 are the shell's word that the tool could not be run; above
  // 128 it reports a tool that died of a signal.
  if (error != 0 || !outcome.exited || outcome.code == 126 || outcome.code == 127 ||
      outcome.code > 128)
    diagnostics.fail("cannot run update tool \"vorlixsync\"");
  // The tool leaves the temporary header behind only when it could not act.
  if (platform::query_attributes(settings.output_target.c_str()) == 0)
    diagnostics.fail("header \"" + settings.header_name + "\" was not updated");
}

}  // namespace vorlix
