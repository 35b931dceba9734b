// --compile-check: the header check of a module, in the module's own
// compile. A build runs it in front of every compile of a target whose
// headers are checked (CMake's RULE_LAUNCH_COMPILE). For a source that the
// settings name, it writes the header's check copy (line directives on the
// absolute source path, the real header's guard, "#define EXPORT" at its
// end), then:
// - where the module's shape and the compile's options allow it (fusion.h),
//   runs the compile with the copy included first: the check costs nothing
//   but the copy;
// - else runs the compile as it is, then compiles the copy on its own with
//   the same command and links its object with itself into one relocatable
//   object, which shows every definition the header holds; a failing check
//   removes the module's object and fails the compile.
// Any other compile runs as it is. Messages name the source's lines, also
// those at lines of generated headers the compile includes (header_lines.h).
//
// The settings file, lines of tab-separated words:
//   dir      CHECK-DIR                 the copies go in CHECK-DIR/HEADER/
//   compiler LANGUAGE ID               GNU, Clang, ...
//   options  LANGUAGE OPTION...        added to a compile of the copy alone
//   link     LANGUAGE WORDS            the partial link before "-o", its
//                                      words joined by ";" (empty: no link)
//   headers  HEADER-DIR CHECK-DIR      generated headers the compiles see, and
//                                      the directory of their check copies
//   module   SOURCE HEADER GUARD LANGUAGE
//                                      a header checked in the compile of
//                                      SOURCE (absolute) as LANGUAGE; the
//                                      module lines come last
#pragma once

#include "options.h"

namespace vorlixstep {

// Runs the compile of options.arguments with the check; gives its status.
int run_compile_check(const StepOptions& options);

}  // namespace vorlixstep
