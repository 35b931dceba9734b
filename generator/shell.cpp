#include "shell.h"

#include <algorithm>
#include <array>

#include "text.h"

namespace vorlix {
namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return ascii_lower(x) == ascii_lower(y);
         });
}

// The shell's own name: its file name without a trailing ".exe".
std::string_view shell_name(std::string_view path) {
  std::size_t cut = path.find_last_of("/\\");
  if (cut != std::string_view::npos) path.remove_prefix(cut + 1);
  if (path.size() > 4 && equal_ignoring_case(path.substr(path.size() - 4), ".exe"))
    path.remove_suffix(4);
  return path;
}

constexpr std::array<std::string_view, 14> kPosixShells = {"sh",   "rsh",   "bash", "dash", "zsh",
                                                           "ksh",  "ksh93", "mksh", "lksh", "pdksh",
                                                           "oksh", "ash",   "posh", "yash"};

// yash decodes its command as text of the current locale and runs an empty
// command instead when a byte does not decode: it gets ASCII names only.
bool decodes_command_by_locale(std::string_view shell_path) {
  return equal_ignoring_case(shell_name(shell_path), "yash");
}

bool is_ascii(std::string_view name) {
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The shell's path as the system starts it: Windows reads "/" in the
// command line's first word as a switch, so the path gets backslashes.
std::string shell_program(const ShellHost& host, std::string shell) {
  if (host.backslash_paths) std::replace(shell.begin(), shell.end(), '/', '\\');
  return shell;
}

platform::ProcessRequest through_shell(const ShellHost& host, const std::string& shell,
                                       const char* command_switch, std::string command) {
  platform::ProcessRequest request;
  request.program = shell_program(host, shell);
  request.arguments = {request.program, command_switch, std::move(command)};
  request.command_line = join_command_line(request.arguments);
  return request;
}

// cmd.exe /c "program "first" "second"": with more than two quotes cmd.exe
// drops the outer pair and reads each name as one quoted word.
platform::ProcessRequest through_cmd(const ShellHost& host, const std::string& shell,
                                     const std::string& program, const std::string& first,
                                     const std::string& second) {
  platform::ProcessRequest request;
  request.program = shell_program(host, shell);
  std::string command = program + " \"" + first + "\" \"" + second + "\"";
  request.arguments = {request.program, "/c", command};
  request.command_line = join_command_line({request.program}) + " /c \"" + command + "\"";
  return request;
}

// command.com of the 95/98/Me family takes its words as they are.
platform::ProcessRequest through_legacy_command_com(const ShellHost& host, const std::string& shell,
                                                    std::string command) {
  platform::ProcessRequest request;
  request.program = shell_program(host, shell);
  request.arguments = {request.program, "/c", std::move(command)};
  for (const std::string& argument : request.arguments) {
    if (!request.command_line.empty()) request.command_line += ' ';
    request.command_line += argument;
  }
  return request;
}

// The program itself, found along PATH; the names are its arguments.
platform::ProcessRequest direct_start(const std::string& program, const std::string& first,
                                      const std::string& second) {
  platform::ProcessRequest request;
  request.program = program;
  request.search = true;
  request.arguments = {program, first, second};
  request.command_line = join_command_line(request.arguments);
  return request;
}

}  // namespace

ShellHost this_host() {
  ShellHost host;
  host.backslash_paths = platform::is_path_separator('\\');
  host.other_switch = platform::default_command_switch();
  host.legacy_windows = platform::is_legacy_windows();
  return host;
}

ShellFamily shell_family(std::string_view shell_path) {
  std::string_view name = shell_name(shell_path);
  if (equal_ignoring_case(name, "cmd")) return ShellFamily::cmd;
  if (equal_ignoring_case(name, "command.com")) return ShellFamily::command_com;
  for (std::string_view posix : kPosixShells)
    if (equal_ignoring_case(name, posix)) return ShellFamily::posix;
  return ShellFamily::other;
}

bool is_plain_name(std::string_view name) {
  if (name.empty() || name.front() == '-' || name.front() == '~') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return is_ascii_letter(c) || is_ascii_digit(c) || c == '.' || c == '_' || c == '-' ||
           c == '+' || c == '/';
  });
}

std::string quote_for_posix_shell(std::string_view argument) {
  std::string quoted = "'";
  for (char c : argument) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  quoted += '\'';
  return quoted;
}

std::string join_command_line(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
    // A backslash before the closing quote would make it a literal one.
    std::size_t body = quote ? argument.find_last_not_of('\\') + 1 : argument.size();
    if (quote) line += '"';
    for (std::size_t i = 0; i < body; ++i) {
      if (argument[i] == '"') line += '\\';
      line += argument[i];
    }
    if (quote) line += '"';
    line.append(argument, body, std::string::npos);
  }
  return line;
}

bool is_safe_in_cmd_quotes(std::string_view name) {
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '%' || c == '"' || static_cast<unsigned char>(c) < 0x20;
  });
}

platform::ProcessRequest program_request(const ShellHost& host, const std::string& shell,
                                         const std::string& program, const std::string& first,
                                         const std::string& second) {
  ShellFamily family = shell_family(shell);
  // Only Windows has cmd.exe and command.com; elsewhere such a name is unknown.
  if (!host.backslash_paths && family != ShellFamily::posix) family = ShellFamily::other;
  switch (family) {
    case ShellFamily::posix:
      if (decodes_command_by_locale(shell) && !(is_ascii(first) && is_ascii(second))) break;
      return through_shell(
          host, shell, "-c",
          program + " " + quote_for_posix_shell(first) + " " + quote_for_posix_shell(second));
    case ShellFamily::cmd:
      if (is_safe_in_cmd_quotes(first) && is_safe_in_cmd_quotes(second))
        return through_cmd(host, shell, program, first, second);
      break;
    case ShellFamily::command_com:
    case ShellFamily::other:
      if (!is_plain_name(first) || !is_plain_name(second)) break;
      if (family == ShellFamily::command_com && host.legacy_windows)
        return through_legacy_command_com(host, shell, program + " " + first + " " + second);
      return through_shell(host, shell, host.other_switch, program + " " + first + " " + second);
  }
  return direct_start(program, first, second);
}

platform::ProcessRequest program_request(const std::string& shell, const std::string& program,
                                         const std::string& first, const std::string& second) {
  return program_request(this_host(), shell, program, first, second);
}

bool reports_not_run(int exit_status) {
  // 126: found but not executable; 127: not found; above 128: the program
  // died of the signal numbered by the rest, or (9009) cmd.exe found no
  // such program.
  return exit_status == 126 || exit_status == 127 || exit_status > 128;
}

}  // namespace vorlix
