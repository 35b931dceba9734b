// The command line of vorlixstep: its six modes and their options.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vorlixstep {

enum class Mode { header, umbrella, names, clean, list, compile_check };

struct StepOptions {
  Mode mode = Mode::header;
  std::string directory;             // --dir: the header directory ("" for here)
  std::string source;                // --source (or --link): the file read; the file compiled
  bool line_directives = false;      // --line-directives
  std::optional<std::string> guard;  // --guard
  bool check_copy = false;           // --check-copy
  bool record = true;                // not --no-record
  std::string vorlix;                // --vorlix: the generator to run ("" in process)
  std::string sync_directory;        // --sync-dir: first on PATH for it
  std::string header;                // --header
  std::string stamp;                 // --stamp
  std::string depfile;               // --depfile
  std::string each;                  // --each: a file of header steps, one a line
  // The headers a step's depfile names: the step's own header when empty;
  // with --each, the headers of all the list's steps (as the stamp covers them).
  std::vector<std::string> depfile_headers;
  // A check copy that ends with "#define EXPORT", so that a module's compile
  // can take it first (--compile-check; no option of its own).
  bool define_export = false;
  std::string settings;                // --settings: the check settings of a target
  std::string object;                  // --object: the object a compile writes
  std::string language;                // --language: the language compiled
  std::vector<std::string> keep;       // --keep
  std::string keep_file;               // --keep-file
  std::vector<std::string> arguments;  // the positional arguments
};

// Reads the arguments after the program name into *options; gives "" or
// the reason they cannot be used.
std::string parse_options(const std::vector<std::string>& arguments, StepOptions* options);

extern const char kUsage[];

}  // namespace vorlixstep
