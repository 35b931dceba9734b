// vorlixstep: one header step of a build, in one process: the link, the
// environment, vorlix -C, the stamp and the depfile, quiet unless the header
// changed or the step failed. Used by the CMake function and vorlix.mk on
// POSIX hosts; any build tool can call it the same way.
//
//   vorlixstep [--dir DIR] [--vorlix PROGRAM] [--sync-dir DIR] [--link SOURCE]
//              [--line-directives] --header NAME [--stamp FILE [--depfile FILE]]
//              SOURCE-ARGUMENT
//
// Relative paths in the options mean what they mean where vorlixstep starts.
//   --dir DIR          run vorlix in DIR, the header directory (default: here)
//   --vorlix PROGRAM   the generator; a name without "/" is found on PATH
//                      (default: vorlix)
//   --sync-dir DIR     put DIR first on PATH, so that vorlix finds the
//                      vorlixsync there
//   --link SOURCE      first make, in DIR, a link named like SOURCE that leads
//                      to it, so that vorlix reads it under its bare name; a
//                      file of that name that is not such a link is refused
//   --line-directives  pass -L (#line directives)
//   --header NAME      the header vorlix writes in DIR (its derived name)
//   --stamp FILE       touched after the header is up to date
//   --depfile FILE     written with it: "STAMP: DIR/NAME", the paths as given,
//                      so that a make-style tool runs the step again when the
//                      header is deleted
//   SOURCE-ARGUMENT    what vorlix gets as its source: the bare file name
//                      (with --link), or a path
//
// It runs `vorlix SOURCE-ARGUMENT -C [-L]` in DIR with SHELL=/bin/sh (so no
// login shell's start-up files get between vorlix and vorlixsync), both
// output streams captured. The header is up to date when vorlix exits 0 and
// NAME exists with no NAME__ beside it; then the depfile and the stamp are
// written and the step prints nothing, or the one line "NAME updated." when
// the text of an existing header changed. Otherwise it writes everything
// vorlix and vorlixsync wrote and then "vorlixstep: " and the reason (the
// exit status, the signal, the file left behind) to standard error, writes
// neither stamp nor depfile, and exits 1. A command line it cannot use gives
// the reason and the usage on standard error and exit status 2.
#include <string>
#include <vector>

#include "platform.h"
#include "step_options.h"
#include "step_run.h"
#include "stream_text.h"

int main(int argc, char** argv) {
  platform::start_up();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  vorlixstep::StepOptions options;
  std::string problem = vorlixstep::parse_step_options(arguments, &options);
  if (!problem.empty()) {
    // Nothing else can be reported when standard error fails.
    (void)vorlixstep::write_text(platform::standard_error(),
                                 "vorlixstep: " + problem + "\n" + vorlixstep::kStepUsage);
    return 2;
  }
  return vorlixstep::run_step(options);
}
