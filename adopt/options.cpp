/*
 * Sorts the arguments into options and file names in one pass, then checks that two names are
 * left. Options may stand before, between or behind the files.
 */
#include "options.h"

namespace vorlixadopt {

std::string parse_options(const std::vector<std::string>& arguments, Options* options) {
  std::vector<std::string> files;
  bool options_end = false;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string& a = arguments[k];
    // A lone "-" is too short for an option and counts as a file name, as does everything behind
    // "--".
    if (options_end || a.size() < 2 || a[0] != '-') {
      files.push_back(a);
    } else if (a == "--") {
      options_end = true;
    } else if (a == "-i") {
      options->in_place = true;
    } else if (a == "-h" || a == "--help") {
      options->help = true;
    } else if (a.compare(0, 2, "-I") == 0) {
      if (a.size() > 2) {
        options->include_directories.push_back(a.substr(2));
      } else if (k + 1 < arguments.size()) {
        options->include_directories.push_back(arguments[++k]);
      } else {
        return "-I needs a directory";
      }
    } else {
      return "unknown option " + a;
    }
  }
  // Help is settled before the files are counted, so it works without them.
  if (options->help) return "";
  if (files.size() != 2)
    return files.size() < 2 ? "SOURCE and HEADER are needed" : "too many arguments";
  options->source = files[0];
  options->header = files[1];
  return "";
}

}  // namespace vorlixadopt
