#include "run.h"

#include <new>
#include <optional>

#include "fatal.h"
#include "line_reader.h"
#include "output.h"
#include "platform.h"
#include "rules.h"
#include "settings.h"
#include "source_file.h"
#include "source_line.h"
#include "update_step.h"

namespace vorlix {
namespace {

// Everything one run holds, large fixed buffers included.
struct RunState {
  RunState(const Settings& settings, Diagnostics& diagnostics)
      : source(diagnostics,
               reads_standard_input(settings.source_argument) ? "" : settings.source_argument),
        reader(diagnostics, &source),
        line(diagnostics, &reader),
        report(diagnostics),
        header(diagnostics, &report, settings.output_target,
               settings.compare ? HeaderFile::fresh : HeaderFile::truncated) {}
  SourceFile source;
  LineReader reader;
  SourceLine line;
  ReportOutput report;
  HeaderOutput header;
};

// The generator must never write over the file it reads.
void protect_source(const Settings& settings, const Diagnostics& diagnostics) {
  if (reads_standard_input(settings.source_argument)) return;
  const std::string& source = settings.source_argument;
  for (const std::string* name : {&settings.output_target, &settings.header_name}) {
    if (name == &settings.header_name && !settings.compare) continue;
    bool same = *name == source;
    // A name that cannot be told apart from the source is not written.
    if (platform::Error error =
            same ? platform::Error{} : platform::same_file(name->c_str(), source.c_str(), &same))
      diagnostics.fail("output file \"" + *name + "\"", error);
    if (same) diagnostics.fail("output file \"" + *name + "\" would overwrite the source");
  }
}

void start_phase(RunContext& run, const Settings& settings, RunState& state,
                 const Diagnostics& diagnostics) {
  state.report.write_line(kBanner);
  state.report.write_line(settings.source_argument + " -> " + settings.header_name);
  state.report.flush();
  protect_source(settings, diagnostics);
  if (settings.guard_symbol) {
    state.header.write_line("#ifndef ", *settings.guard_symbol);
    state.header.write_line("#define ", *settings.guard_symbol);
    state.header.write_line("");
  }
  copy_leading_comment(run);
}

// Each rule is offered the line that is current when the one before is done.
void line_phase(RunContext& run) {
  while (run.line.next_with_word1(kTriggerFilter))
    for (const LineRule& rule : kLineRules)
      if (run.line.word(1) == rule.first_word) rule.apply(run);
}

void end_phase(const Settings& settings, RunState& state, const Diagnostics& diagnostics) {
  if (settings.compare && diagnostics.source_failed()) {
    // A source that could not be read says nothing about the exports: the
    // existing header stays and the empty frame is neither finished nor
    // kept, so the source's diagnostic is the run's only one (if removing
    // the frame fails, the next run replaces it).
    state.header.close_quietly();
    state.report.flush();
    (void)platform::remove_file(settings.output_target.c_str());
    return;
  }
  state.header.write_line("");
  state.header.write_line("#endif");
  state.header.close();
  state.report.flush();
  if (settings.compare) run_update_step(settings, diagnostics);
}

// The one way a run ends early: the diagnostic, then what was written is kept.
int abort_run(std::string diagnostic, RunState& state) {
  // Had each block been written as it filled, a failure of one would have
  // ended the run first.
  if (std::optional<std::string> earlier = state.header.earlier_write_failure())
    diagnostic = *earlier;
  write_error_line(diagnostic);
  state.header.close_quietly();
  // The diagnostic is out; a report line that cannot be written adds nothing.
  (void)state.report.stream().flush();
  return 1;
}

}  // namespace

int run(const std::vector<std::string>& arguments) {
  Settings settings;
  settings.program = arguments.empty() ? std::string() : arguments[0];
  std::size_t source_index = 1;
  if (arguments.size() > 1 && arguments[1].size() >= 2 && arguments[1][0] == '-') {
    if (arguments[1] != "--") {
      write_error_line("Unknown option \"" + arguments[1] + "\"");
      write_error_line("Usage: " + settings.program);
      return 2;
    }
    source_index = 2;
  }
  if (source_index < arguments.size()) {
    settings.source_argument = arguments[source_index];
    settings.option_candidates.assign(arguments.begin() + static_cast<long>(source_index) + 1,
                                      arguments.end());
  }
  // The options only set flags, so the names can all be derived up front;
  // nothing of them is visible before the report lines.
  settings.header_name = header_name_for(settings.source_argument);
  scan_options(&settings);
  settings.output_target =
      settings.compare ? temporary_header_name(settings.header_name) : settings.header_name;
  settings.guard_symbol = guard_symbol_for(settings.source_argument);

  Diagnostics diagnostics(settings.program);
  // The buffers live in static storage: one run at a time, no heap mapping to
  // give back, so the peak memory is the same for every source.
  static std::optional<RunState> storage;
  RunState* state = &storage.emplace(settings, diagnostics);
  RunContext context{settings, state->line, state->header};
  try {
    start_phase(context, settings, *state, diagnostics);
    diagnostics.set_line_number(state->line.number_address());
    diagnostics.set_phase(Phase::Lines);
    line_phase(context);
    diagnostics.set_phase(Phase::End);
    end_phase(settings, *state, diagnostics);
  } catch (const RunAborted& aborted) {
    return abort_run(aborted.line, *state);
  } catch (const std::bad_alloc&) {
    return abort_run(diagnostics.diagnostic_line("insufficient memory for string storage"), *state);
  }
  return diagnostics.source_failed() ? 1 : 0;
}

}  // namespace vorlix
