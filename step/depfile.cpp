/*
 * Turns a stamp path and a header path into one make rule, escaping each before they are joined.
 */
#include "depfile.h"

namespace vorlixstep {

std::string make_rule_path(std::string_view path) {
  std::string rule_path;
  for (char c : path) {
    if (c == '$')
      rule_path += '$';
    else if (c == ' ' || c == '\t' || c == '#')
      rule_path += '\\';
    rule_path += c;
  }
  return rule_path;
}

std::string depfile_text(std::string_view stamp, std::string_view header) {
  return make_rule_path(stamp) + ": " + make_rule_path(header) + "\n";
}

}  // namespace vorlixstep
