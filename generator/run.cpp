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

// The first report line; VORLIX_VERSION is the CMake project's version.
constexpr const char* kBanner = "vorlix " VORLIX_VERSION " - header generator";

// Everything one run holds, large fixed buffers included: each part refers
// only to parts declared before it.
struct RunState {
  explicit RunState(Settings given)
      : settings(std::move(given)),
        diagnostics(settings.program),
        source(diagnostics,
               reads_standard_input(settings.source_argument) ? "" : settings.source_argument),
        reader(diagnostics, &source),
        line(diagnostics, &reader),
        report(diagnostics),
        header(diagnostics, &report, settings.output_target,
               settings.compare ? HeaderFile::fresh : HeaderFile::truncated) {}
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  Settings settings;
  Diagnostics diagnostics;
  SourceFile source;
  LineReader reader;
  SourceLine line;
  ReportOutput report;
  HeaderOutput header;
  RunContext context{settings, line, header};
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

void start_phase(RunState& state) {
  const Settings& settings = state.settings;
  state.report.write_line(kBanner);
  state.report.write_line(settings.source_argument + " -> " + settings.header_name);
  state.report.flush();
  protect_source(settings, state.diagnostics);
  if (settings.guard_symbol) {
    state.header.write_line("#ifndef ", *settings.guard_symbol);
    state.header.write_line("#define ", *settings.guard_symbol);
    state.header.write_line("");
  }
  copy_leading_comment(state.context);
}

// Each rule is offered the line that is current when the one before is done.
void line_phase(RunContext& run) {
  while (run.line.next_with_word1(kTriggerFilter))
    for (const LineRule& rule : kLineRules)
      if (run.line.word(1) == rule.first_word) rule.apply(run);
}

void end_phase(RunState& state) {
  const Settings& settings = state.settings;
  const Diagnostics& diagnostics = state.diagnostics;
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

// The three phases; a fatal condition ends them through abort_run.
int run_phases(RunState& state) {
  Diagnostics& diagnostics = state.diagnostics;
  try {
    start_phase(state);
    diagnostics.set_line_number(state.line.number_address());
    diagnostics.set_phase(Phase::Lines);
    line_phase(state.context);
    diagnostics.set_phase(Phase::End);
    end_phase(state);
  } catch (const RunAborted& aborted) {
    return abort_run(aborted.line, state);
  } catch (const std::bad_alloc&) {
    return abort_run(diagnostics.diagnostic_line(kOutOfMemory), state);
  }
  return diagnostics.source_failed() ? 1 : 0;
}

int report_unknown_option(const UnknownOption& unknown) {
  write_error_line("Unknown option \"" + unknown.argument + "\"");
  write_error_line("Usage: " + unknown.program);
  return 2;
}

}  // namespace

int run(const std::vector<std::string>& arguments) {
  std::variant<Settings, UnknownOption> settings = settings_from_arguments(arguments);
  if (const auto* unknown = std::get_if<UnknownOption>(&settings))
    return report_unknown_option(*unknown);
  // The buffers live in static storage: one run at a time, no heap mapping to
  // give back, so the peak memory is the same for every source.
  static std::optional<RunState> storage;
  return run_phases(storage.emplace(std::move(std::get<Settings>(settings))));
}

}  // namespace vorlix
