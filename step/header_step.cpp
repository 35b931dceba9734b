#include "header_step.h"

#include <cerrno>

#include "generate.h"
#include "link.h"
#include "names.h"
#include "paths.h"
#include "report.h"
#include "settings.h"
#include "small_file.h"
#include "step_outputs.h"
#include "trapped.h"

namespace vorlixstep {

std::string check_header_names(const StepOptions& options) {
  const std::string& source_argument = options.arguments[0];
  NameAnswer answer = answer_for_file_name(source_argument);
  if (!answer.refusal.empty()) return source_argument + ": " + answer.refusal;
  std::string derived = vorlix::header_name_for(source_argument);
  if (derived != options.header)
    return "--header " + options.header + " is not the header of " + source_argument + ", " +
           derived;
  return "";
}

namespace {

// A check copy that a module's own compile takes first: after the header,
// EXPORT is defined as the module defines it, so that the module's export
// blocks, which the header holds, are not compiled twice. A definition in
// one of those blocks is then compiled once, where only a link of two
// includers would see it: within the copy, a function (a variable, where
// the compiler tells) defined without a declaration before it is an error.
constexpr std::string_view kCopyStart =
    "#pragma GCC diagnostic push\r\n"
    "#if defined(__clang__)\r\n"
    "#pragma clang diagnostic error \"-Wmissing-prototypes\"\r\n"
    "#pragma clang diagnostic error \"-Wmissing-variable-declarations\"\r\n"
    "#elif defined(__cplusplus)\r\n"
    "#pragma GCC diagnostic error \"-Wmissing-declarations\"\r\n"
    "#else\r\n"
    "#pragma GCC diagnostic error \"-Wmissing-prototypes\"\r\n"
    "#endif\r\n"
    "#if !defined(__clang__) && defined(__GNUC__) && __GNUC__ >= 14\r\n"
    "#pragma GCC diagnostic error \"-Wmissing-variable-declarations\"\r\n"
    "#endif\r\n";
constexpr std::string_view kCopyEnd = "#pragma GCC diagnostic pop\r\n#define EXPORT\r\n";

std::string define_export_at_end(const std::string& temporary) {
  std::string text;
  if (platform::Error error = read_small_file(temporary, &text))
    return failure_text("cannot read " + temporary, error);
  std::string copy = std::string(kCopyStart) + text + std::string(kCopyEnd);
  if (platform::Error error = write_small_file(temporary, copy))
    return failure_text("cannot write " + temporary, error);
  return "";
}

}  // namespace

int run_header_step_and_return(const StepOptions& options) {
  std::string start;
  if (platform::Error error = platform::current_directory(&start))
    return report_failure("", failure_text("cannot read the current directory", error));
  int status = run_header_step(options);
  if (platform::Error error = platform::change_directory(start.c_str()))
    return report_failure("", failure_text("cannot enter " + start, error));
  return status;
}

int run_header_step(const StepOptions& options) {
  const std::string& source_argument = options.arguments[0];
  const bool external = !options.vorlix.empty();
  StepOutputs outputs(options);
  std::string problem = outputs.begin(external);
  // Every message names the source as the caller knows it.
  const std::string shown_source = !options.source.empty() ? options.source
                                   : platform::is_absolute_path(source_argument)
                                       ? source_argument
                                       : outputs.shown_directory() + source_argument;
  if (!problem.empty()) return report_failure("", problem);

  std::vector<StepFile> link;
  if (external && !options.source.empty()) {
    problem = provide_source(outputs.record(), source_argument, outputs.from_start(options.source),
                             outputs.shown_directory());
    if (!problem.empty()) return report_failure("", problem);
    link.push_back(StepFile{source_argument, source_argument});
  }

  GenerateRequest request;
  request.source_argument = source_argument;
  if (!external && !options.source.empty())
    request.source_file = outputs.from_start(options.source);
  request.line_directives = options.line_directives;
  request.guard = options.guard;
  request.header = options.header;
  if (external) {
    // A bare name is looked up along PATH, as a shell would.
    request.vorlix =
        has_separator(options.vorlix) ? outputs.from_start(options.vorlix) : options.vorlix;
    if (!options.sync_directory.empty())
      request.sync_directory = outputs.from_start(options.sync_directory);
  }
  std::string noted;
  request.before_update = [&](const std::string& temporary) {
    if (options.define_export) {
      noted = define_export_at_end(temporary);
      if (!noted.empty()) return platform::error_number(EIO);
    }
    noted = outputs.note_candidate(temporary);
    return noted.empty() ? platform::Error{} : platform::error_number(EIO);
  };
  GenerateResult result = generate_header(request);
  std::string trapped =
      trapped_lines_text(options.source.empty() ? source_argument : options.source, result.trapped,
                         options.check_copy);
  // A generation that failed says why; what it trapped would only add noise
  // (and a run that failed early never reached the leading comment).
  if (!noted.empty()) return report_failure(result.output, noted);
  if (!result.failure.empty())
    return report_failure(result.output, shown_source + ": " + result.failure);
  // The check fails with the trapped lines alone: the generator said nothing wrong.
  if (options.check_copy && !result.trapped.empty())
    return report_failure(trapped, shown_source +
                                       ": the leading comment copy takes the lines above, "
                                       "which would be exports; the check fails");
  report_lines(trapped);

  problem = outputs.complete(result.changed, options.check_copy, link);
  if (!problem.empty()) return report_failure("", problem);
  return 0;
}

}  // namespace vorlixstep
