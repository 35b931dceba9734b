// Run settings: what the command line asks for and the names derived from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vorlix {

struct Settings {
  std::string program;          // as invoked; begins every diagnostic
  std::string source_argument;  // as typed; also written into #line directives
  std::string header_name;
  std::string output_target;
  std::optional<std::string> guard_symbol;
  std::vector<std::string> option_candidates;
  bool line_numbers = false;  // -L
  bool compare = false;       // -C
};

// The source is read from standard input rather than opened by name.
bool reads_standard_input(std::string_view source_argument);

// The header name: no drive, no directory, the first "." on made ".h".
std::string header_name_for(std::string_view source_argument);

// The guard symbol from the first path component holding a ".", if any.
std::optional<std::string> guard_symbol_for(std::string_view source_argument);

// The temporary header of compare mode.
std::string temporary_header_name(std::string_view header_name);

// Sets -L and -C from the option candidates (first two bytes, any case).
void scan_options(Settings* settings);

// An argument beginning with "-" before the source argument ("--" ends
// the options there).
struct UnknownOption {
  std::string program;
  std::string argument;
};

// The settings the arguments (the program name as invoked first) ask for,
// every name derived; or the argument error.
std::variant<Settings, UnknownOption> settings_from_arguments(
    const std::vector<std::string>& arguments);

}  // namespace vorlix
