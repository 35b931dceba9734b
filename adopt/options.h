// The command line of vorlixadopt.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlixadopt {

struct Options {
  bool in_place = false;  // -i: replace SOURCE instead of writing to standard output
  bool help = false;
  std::vector<std::string> include_directories;  // -I DIR
  std::string source;
  std::string header;
};

inline constexpr std::string_view kUsage = "usage: vorlixadopt [-i] [-I DIR]... SOURCE HEADER\n";

// Reads the arguments after the program name; returns what is wrong with
// them, or "" when they are usable.
std::string parse_options(const std::vector<std::string>& arguments, Options* options);

}  // namespace vorlixadopt
