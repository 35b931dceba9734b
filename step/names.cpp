#include "names.h"

#include "options.h"
#include "paths.h"
#include "patterns.h"
#include "platform.h"
#include "report.h"
#include "settings.h"
#include "stream_text.h"
#include "text.h"

namespace vorlixstep {

namespace {

// The part of a source argument that vorlix makes the header name from: no
// drive, no directory (its own reading of "\" and ":").
std::string derived_file_name(std::string_view source_argument) {
  std::string name(source_argument);
  vorlix::first_substitution(vorlix::drive_prefix, "", &name);
  vorlix::first_substitution(vorlix::directory_prefix, "", &name);
  return name;
}

// Why vorlix, given this file name, would not write a header of its own for
// it, or "". The same whatever letter case the file system ignores.
std::string_view file_name_refusal(std::string_view name) {
  if (name.find_first_of("\t\n\r") != std::string_view::npos) return refusal::kControl;
  if (name.starts_with('-')) return refusal::kDash;
  if (name.find('=') != std::string_view::npos) return refusal::kEquals;
  if (name.find('"') != std::string_view::npos) return refusal::kQuote;
  std::string derived = derived_file_name(name);
  if (derived.find('.') == std::string::npos) return refusal::kNoDot;
  if (derived.front() == '.') return refusal::kLeadingDot;
  if (same_ignoring_case(vorlix::header_name_for(name), name)) return refusal::kOwnHeader;
  return {};
}

NameAnswer answer(std::string_view refused, std::string_view source_argument) {
  if (!refused.empty()) return NameAnswer{std::string(refused), {}, {}};
  return NameAnswer{{},
                    vorlix::header_name_for(source_argument),
                    vorlix::guard_symbol_for(source_argument).value_or("")};
}

}  // namespace

NameAnswer answer_for_file_name(std::string_view source) {
  std::string_view name = file_name(source);
  return answer(file_name_refusal(name), name);
}

NameAnswer answer_for_absolute_path(std::string_view start, std::string_view source) {
  // An absolute path is taken as given: it is what the step will get.
  std::string path =
      platform::is_absolute_path(source) ? std::string(source) : absolute_path(start, source);
  std::string_view name = file_name(path);
  std::string_view directories = std::string_view(path).substr(0, path.size() - name.size());
  std::string_view refused = file_name_refusal(name);
  if (refused.empty() && vorlix::header_name_for(path) != vorlix::header_name_for(name))
    refused = refusal::kDrive;
  if (refused.empty() && directories.find_first_of("=\"\t\n\r") != std::string_view::npos)
    refused = refusal::kPathCharacters;
  if (refused.empty() && directories.find('.') != std::string_view::npos)
    refused = refusal::kDottedDirectory;
  return answer(refused, path);
}

std::string names_line(const NameAnswer& answer) {
  if (!answer.refusal.empty()) return "refused\t" + answer.refusal + "\n";
  return "ok\t" + answer.header + "\t" + answer.guard + "\n";
}

int run_names(const StepOptions& options) {
  std::string start;
  if (options.line_directives) {
    if (platform::Error error = platform::current_directory(&start))
      return report_failure("", failure_text("cannot read the current directory", error));
  }
  std::string lines;
  for (const std::string& source : options.arguments)
    lines += names_line(options.line_directives ? answer_for_absolute_path(start, source)
                                                : answer_for_file_name(source));
  if (platform::Error error = write_text(platform::standard_output(), lines))
    return report_failure("", failure_text("cannot write to standard output", error));
  return 0;
}

}  // namespace vorlixstep
