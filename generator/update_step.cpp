#include "update_step.h"

#include <cerrno>
#include <string>

#include "platform.h"
#include "shell.h"

namespace vorlix {
namespace {

// The update tool, found through PATH as the shell finds it.
constexpr const char* kUpdateTool = "vorlixsync";

// Missing, or a directory: nothing a shell could be started from.
bool names_no_file(const std::string& path) {
  bool directory = false;
  platform::Error error = platform::query_directory(path.c_str(), &directory);
  return directory || error.number == ENOENT || error.number == ENOTDIR;
}

// Windows programs started from an MSYS2 or Git for Windows shell inherit
// its SHELL (/usr/bin/bash), a path Windows cannot start: a SHELL that names
// no file there, as given or with ".exe", is passed over.
bool names_no_windows_file(const ShellHost& host, const std::string& shell) {
  return host.backslash_paths && names_no_file(shell) && names_no_file(shell + ".exe");
}

std::string command_shell(const ShellHost& host) {
  if (const char* shell = platform::environment_variable("SHELL"))
    if (!names_no_windows_file(host, shell)) return shell;
  for (const char* name : {"COMSPEC", "ComSpec"})
    if (const char* value = platform::environment_variable(name)) return value;
  return platform::default_command_shell();
}

}  // namespace

void ToolUpdateStep::update(const Settings& settings, const Diagnostics& diagnostics) {
  ShellHost host = this_host();
  platform::ProcessRequest request = program_request(host, command_shell(host), kUpdateTool,
                                                     settings.header_name, settings.output_target);
  platform::ProcessOutcome outcome;
  platform::Error error = platform::run_process(request, &outcome);
  if (error || !outcome.exited || reports_not_run(outcome.code))
    diagnostics.fail(std::string("cannot run update tool \"") + kUpdateTool + "\"");
  check_temporary_taken(settings, diagnostics);
}

void check_temporary_taken(const Settings& settings, const Diagnostics& diagnostics) {
  // Only a name that is certainly gone tells that the tool acted.
  platform::Error gone = platform::query_attributes(settings.output_target.c_str());
  if (gone.number != ENOENT && gone.number != ENOTDIR)
    diagnostics.fail("header \"" + settings.header_name + "\" was not updated");
}

}  // namespace vorlix
