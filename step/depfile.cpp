#include "depfile.h"

namespace vorlixstep {

namespace {

// Bytes GNU make takes as something else in a rule line, whatever escapes
// them: a line end or tab ends the rule or starts a recipe, "%" makes a
// pattern rule, ";" a recipe, "|" order-only prerequisites, "=" a variable.
constexpr std::string_view kUnnameable = "\n\r\t%;|=";

// Bytes a backslash makes ordinary text in a rule.
constexpr std::string_view kEscaped = " #:*?[";

}  // namespace

std::string make_rule_path(std::string_view path, std::string* problem) {
  std::size_t bad = path.find_first_of(kUnnameable);
  if (bad != std::string_view::npos || path.ends_with('\\')) {
    char c = bad == std::string_view::npos ? '\\' : path[bad];
    std::string what = c == '\n' || c == '\r' ? "a line end"
                       : c == '\t'            ? "a tab"
                       : c == '\\'            ? "a backslash at its end"
                                              : std::string("\"") + c + "\"";
    *problem = "a depfile cannot name " + std::string(path) + ": GNU make reads " + what +
               " in a rule as something else";
    return "";
  }
  std::string rule_path;
  std::size_t backslashes = 0;
  for (char c : path) {
    if (c == '\\') {
      ++backslashes;
      rule_path += c;
      continue;
    }
    if (kEscaped.find(c) != std::string_view::npos) {
      // Each backslash before it stands for itself only when doubled.
      rule_path.append(backslashes, '\\');
      rule_path += '\\';
    } else if (c == '$') {
      rule_path += '$';
    }
    rule_path += c;
    backslashes = 0;
  }
  return rule_path;
}

std::string depfile_text(std::string_view stamp, const std::vector<std::string>& headers,
                         std::string* problem) {
  std::string rule = make_rule_path(stamp, problem) + ":";
  if (!problem->empty()) return "";
  std::string empty_rules;
  for (const std::string& header : headers) {
    std::string header_path = make_rule_path(header, problem);
    if (!problem->empty()) return "";
    rule += " " + header_path;
    empty_rules += header_path + ":\n";
  }
  return rule + "\n" + empty_rules;
}

}  // namespace vorlixstep
