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
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    std::string head = strupper(std::string_view(*it).substr(0, 2));
    if (head == "-L")
      settings->line_numbers = true;
    else if (head == "-C")
      settings->compare = true;
  }
}

}  // namespace vorlix
