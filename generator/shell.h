// What the generator knows about command shells: which family a shell
// belongs to, how a command reaches it safely, and how it reports a program
// it could not run. Portable: the platform layer only starts processes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace vorlix {

enum class ShellFamily {
  posix,        // sh and its kin: "-c", single quotes protect every byte
  cmd,          // cmd.exe (Windows): names in double quotes, but "%" is expanded in them
  command_com,  // command.com (Windows)
  other,        // anything else (csh, tcsh, rc, fish, ...): no quoting is trusted
};

// What the system that starts the shell expects. The rules for Windows
// apply only where backslash_paths is set.
struct ShellHost {
  bool backslash_paths = false;     // Windows: "/" in the shell's path becomes "\"
  const char* other_switch = "-c";  // the switch of shells outside the POSIX family
  bool legacy_windows = false;      // the 95/98/Me family: command.com gets no quoting
};

// The conventions of the system this program runs on.
ShellHost this_host();

// The family, from the shell's file name: directory and a trailing ".exe"
// removed, letter case ignored (cmd.exe and command.com by their names).
ShellFamily shell_family(std::string_view shell_path);

// True for a name that every shell passes on unchanged when it stands
// unquoted: letters, digits and . _ - + / only, not empty, not beginning
// with "-" or "~".
bool is_plain_name(std::string_view name);

// Single-quotes an argument for a POSIX shell ('\'' for a quote).
std::string quote_for_posix_shell(std::string_view argument);

// Joins arguments into one command line: an argument that is empty or holds
// a blank or tab is double-quoted, and a double quote becomes \". Read back
// by the update tool's splitter (and by the C runtime's) as the same words:
// backslashes that end a quoted argument stand after its closing quote.
std::string join_command_line(const std::vector<std::string>& arguments);

// True for a name that cmd.exe passes on unchanged inside double quotes:
// no "%" (expanded even there), no double quote, no control character.
bool is_safe_in_cmd_quotes(std::string_view name);

// How to start "program first second": through the shell when the names
// can be protected from it, otherwise the program directly, its image found
// along PATH (on Windows never a script, which would run through cmd.exe).
platform::ProcessRequest program_request(const ShellHost& host, const std::string& shell,
                                         const std::string& program, const std::string& first,
                                         const std::string& second);

// The same on this system.
platform::ProcessRequest program_request(const std::string& shell, const std::string& program,
                                         const std::string& first, const std::string& second);

// True for an exit status by which a shell says that it could not run the
// program: not found, not executable, or killed by a signal (cmd.exe's 9009
// for a program not found is among them).
bool reports_not_run(int exit_status);

}  // namespace vorlix
