// vorlixstep: the header step of every build integration, and the one
// program that removes what the steps made. Its modes (the man page tells
// them in full):
//
//   vorlixstep [options] --header NAME [--stamp FILE [--depfile FILE]] [--] SOURCE-ARGUMENT
//       generates NAME from the source and brings it up to date in the
//       header directory; quiet unless the header changed or the step failed
//   vorlixstep [options] --each LIST
//       the header steps of LIST, one a line, in this one process
//   vorlixstep --umbrella ... --header NAME [--] HEADER...
//       a header that includes the headers given
//   vorlixstep --names [--line-directives] [--] SOURCE...
//       the header name and guard symbol of each source, or why it is refused
//   vorlixstep --clean [--keep HEADER]... [--keep-file FILE] [--] DIR...
//   vorlixstep --list [--] DIR...
//       remove, or list, what the steps recorded in DIR and below
//   vorlixstep --compile-check --settings FILE --source FILE ... -- COMMAND...
//       a compile of a target whose headers are checked, with the check
//
// Exit status: 0 success, 1 the step failed, 2 a command line it cannot use
// (the reason and the usage on standard error).
#include <string>
#include <vector>

#include "clean_list.h"
#include "compile_check.h"
#include "each.h"
#include "header_step.h"
#include "names.h"
#include "options.h"
#include "platform.h"
#include "report.h"
#include "umbrella.h"

namespace {

int usage_error(const std::string& problem) {
  vorlixstep::report_lines("vorlixstep: " + problem + "\n" + vorlixstep::kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  platform::start_up();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  vorlixstep::StepOptions options;
  std::string problem = vorlixstep::parse_options(arguments, &options);
  if (problem.empty() && options.mode == vorlixstep::Mode::header && options.each.empty())
    problem = vorlixstep::check_header_names(options);
  if (problem.empty() && options.mode == vorlixstep::Mode::umbrella)
    problem = vorlixstep::check_umbrella_names(options);
  if (!problem.empty()) return usage_error(problem);
  switch (options.mode) {
    case vorlixstep::Mode::header:
      if (!options.each.empty()) return vorlixstep::run_each(arguments, options);
      return vorlixstep::run_header_step(options);
    case vorlixstep::Mode::umbrella:
      return vorlixstep::run_umbrella_step(options);
    case vorlixstep::Mode::names:
      return vorlixstep::run_names(options);
    case vorlixstep::Mode::clean:
      return vorlixstep::run_clean(options);
    case vorlixstep::Mode::list:
      return vorlixstep::run_list(options);
    case vorlixstep::Mode::compile_check:
      return vorlixstep::run_compile_check(options);
  }
  return 2;
}
