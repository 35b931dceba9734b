// The command line of vorlixstep (described in main.cpp).
#pragma once

#include <string>
#include <vector>

namespace vorlixstep {

struct StepOptions {
  std::string directory;         // --dir: where vorlix runs ("" for here)
  std::string vorlix;            // --vorlix: the generator to run; "" in process
  std::string sync_directory;    // --sync-dir: put first on PATH
  std::string link_source;       // --link: the source a link names
  bool line_directives = false;  // --line-directives: vorlix -L
  std::string header;            // --header: the header vorlix writes
  std::string stamp;             // --stamp: touched after success
  std::string depfile;           // --depfile: "stamp: header", after success
  std::string source_argument;   // what vorlix is given as its source
};

// Reads the arguments after the program name into *options; gives "" or
// the reason they are refused.
std::string parse_step_options(const std::vector<std::string>& arguments, StepOptions* options);

extern const char kStepUsage[];

}  // namespace vorlixstep
