/*
 * Turns the argument list into a Settings value or an UnknownOption. settings_from_arguments picks
 * out the source argument, keeps everything after it as option candidates, and derives the names
 * from the source argument. The output target comes last because it depends on both the header
 * name and the compare flag.
 */
#include "settings.h"

#include "patterns.h"
#include "text.h"

namespace vorlix {

bool reads_standard_input(std::string_view source_argument) {
  return source_argument.empty() || source_argument == "-" || contains(source_argument, "=");
}

std::string header_name_for(std::string_view source_argument) {
  std::string name(source_argument);
  first_substitution(drive_prefix, "", &name);
  first_substitution(directory_prefix, "", &name);
  first_substitution(extension, ".h", &name);
  return name;
}

std::optional<std::string> guard_symbol_for(std::string_view source_argument) {
  Match base = guard_base(source_argument);
  if (!base) return std::nullopt;
  // The match runs one byte past the stem, so length - 1 drops that byte.
  std::string stem(source_argument.substr(base.offset, static_cast<std::size_t>(base.length - 1)));
  std::string guard = strupper(stem) + "_H";
  all_substitution(non_letter, "_", &guard);
  return guard;
}

std::string temporary_header_name(std::string_view header_name) {
  return std::string(header_name) + "__";
}

void scan_options(Settings* settings) {
  const auto& candidates = settings->option_candidates;
  // Order and repeats do not matter, since a flag is set here but never cleared.
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    // "-list" counts as -L; an empty or one-byte candidate gives a shorter head and matches
    // neither.
    std::string head = strupper(std::string_view(*it).substr(0, 2));
    if (head == "-L")
      settings->line_numbers = true;
    else if (head == "-C")
      settings->compare = true;
  }
}

std::variant<Settings, UnknownOption> settings_from_arguments(
    const std::vector<std::string>& arguments) {
  Settings settings;
  settings.program = arguments.empty() ? std::string() : arguments[0];
  std::size_t source_index = 1;
  // A lone "-" is too short to count as an option and becomes the source argument.
  if (arguments.size() > 1 && arguments[1].size() >= 2 && arguments[1][0] == '-') {
    if (arguments[1] != "--") return UnknownOption{settings.program, arguments[1]};
    source_index = 2;
  }
  if (source_index < arguments.size()) {
    settings.source_argument = arguments[source_index];
    // For {prog, "--", "-a.x", "-c"} the source is "-a.x" and the candidates start at index 3.
    settings.option_candidates.assign(arguments.begin() + static_cast<long>(source_index) + 1,
                                      arguments.end());
  }
  // The options only set flags, so the names can all be derived up front;
  // nothing of them is visible before the report lines.
  settings.header_name = header_name_for(settings.source_argument);
  // Must run before output_target is chosen, which reads compare.
  scan_options(&settings);
  settings.output_target =
      settings.compare ? temporary_header_name(settings.header_name) : settings.header_name;
  settings.guard_symbol = guard_symbol_for(settings.source_argument);
  return settings;
}

}  // namespace vorlix
