/*
 * Builds a header that includes a set of others and puts it in place through a temporary
 * candidate. The step runs in a fixed order: StepOutputs begins, the candidate is written and
 * noted, update_header applies it, and StepOutputs completes; the first failure ends the step with
 * a report. Names must pass check_umbrella_names beforehand, because umbrella_text leaves the
 * guard empty for a name without a symbol.
 */
#include "umbrella.h"

#include <algorithm>

#include "generate.h"
#include "paths.h"
#include "report.h"
#include "settings.h"
#include "small_file.h"
#include "step_outputs.h"

namespace vorlixstep {

std::string umbrella_text(std::string_view name, std::vector<std::string> headers) {
  std::sort(headers.begin(), headers.end());
  // unique drops equal neighbors, so the sort must come first: b.h, a.h, b.h becomes a.h, b.h.
  headers.erase(std::unique(headers.begin(), headers.end()), headers.end());
  const std::string guard = vorlix::guard_symbol_for(name).value_or("");
  std::string text = "#ifndef " + guard + "\r\n#define " + guard + "\r\n\r\n";
  for (const std::string& header : headers) text += "#include \"" + header + "\"\r\n";
  return text + "\r\n#endif\r\n";
}

std::string check_umbrella_names(const StepOptions& options) {
  if (!vorlix::guard_symbol_for(options.header))
    return "--header " + options.header + " gives no guard symbol: it needs a \".\"";
  for (const std::string& header : options.arguments) {
    // A quote would end the name early and a line break would end the directive.
    if (header.empty() || header.find_first_of("\"\n\r") != std::string::npos)
      return "cannot include \"" + header + "\" by name";
    // Case is ignored because some file systems treat such names as one file.
    if (same_ignoring_case(header, options.header))
      return "the umbrella " + options.header + " cannot include itself";
  }
  return "";
}

int run_umbrella_step(const StepOptions& options) {
  StepOutputs outputs(options);
  std::string problem = outputs.begin(false);
  if (!problem.empty()) return report_failure("", problem);
  const std::string temporary = options.header + "__";
  if (platform::Error error =
          write_new_file(temporary, umbrella_text(options.header, options.arguments)))
    return report_failure("", failure_text("cannot write " + temporary, error));
  problem = outputs.note_candidate(temporary);
  if (!problem.empty()) return report_failure("", problem);
  GenerateResult update = update_header(options.header, temporary);
  if (!update.failure.empty())
    return report_failure(update.output, outputs.shown_directory() + update.failure);
  problem = outputs.complete(update.changed, false, {});
  if (!problem.empty()) return report_failure("", problem);
  return 0;
}

}  // namespace vorlixstep
