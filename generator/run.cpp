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
  RunState(Settings given, const RunRequest& request)
      : settings(std::move(given)),
        standard_output(platform::standard_output()),
        standard_error(platform::standard_error()),
        diagnostics(settings.program, request.errors ? *request.errors : standard_error),
        source(diagnostics, source_to_open(settings, request), settings.source_argument),
        reader(diagnostics, &source),
        line(diagnostics, &reader),
        report(diagnostics, request.report ? *request.report : standard_output),
        header(diagnostics, &report, settings.output_target,
               settings.compare ? HeaderFile::fresh : HeaderFile::truncated),
        update(request.update ? *request.update : tool_update),
        context{settings, line, header, request.trapped} {}
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // The name the source is opened by; "" reads standard input.
  static std::string source_to_open(const Settings& settings, const RunRequest& request) {
    if (reads_standard_input(settings.source_argument)) return "";
    return request.source_file.empty() ? settings.source_argument : request.source_file;
  }

  Settings settings;
  platform::HandleSink standard_output;
  platform::HandleSink standard_error;
  Diagnostics diagnostics;
  SourceFile source;
  LineReader reader;
  SourceLine line;
  ReportOutput report;
  HeaderOutput header;
  ToolUpdateStep tool_update;
  UpdateStep& update;
  RunContext context;
};

// The generator must never write over the file it reads (named source,
// which may be another name than the source argument).
void protect_source(const Settings& settings, const std::string& source,
                    const Diagnostics& diagnostics) {
  if (source.empty()) return;  // standard input
  for (const std::string* name : {&settings.output_target, &settings.header_name}) {
    if (name == &settings.header_name && !settings.compare) continue;
    // The source argument's own name is the source wherever it is read from.
    bool same = *name == source || *name == settings.source_argument;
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
  protect_source(settings, state.source.name(), state.diagnostics);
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
      if (acts_on(rule, [&run](std::size_t n) { return run.line.word(n); })) rule.apply(run);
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
  if (settings.compare) state.update.update(settings, diagnostics);
}

// The one way a run ends early: the diagnostic, then what was written is kept.
int abort_run(std::string diagnostic, RunState& state) {
  // Had each block been written as it filled, a failure of one would have
  // ended the run first.
  if (std::optional<std::string> earlier = state.header.earlier_write_failure())
    diagnostic = *earlier;
  write_error_line(state.diagnostics.errors(), diagnostic);
  state.header.close_quietly();
  // The diagnostic is out; a report line that cannot be written adds nothing.
  (void)state.report.stream().flush();
  return 1;
}

// The three phases; a fatal condition ends them through abort_run. A run
// of the head alone ends with the start phase.
int run_phases(RunState& state, bool head_only) {
  Diagnostics& diagnostics = state.diagnostics;
  try {
    start_phase(state);
    if (head_only) {
      state.header.close_quietly();
      return diagnostics.source_failed() ? 1 : 0;
    }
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

int report_unknown_option(platform::Sink& errors, const UnknownOption& unknown) {
  write_error_line(errors, "Unknown option \"" + unknown.argument + "\"");
  write_error_line(errors, "Usage: " + unknown.program);
  return 2;
}

// What the request changes in the settings the arguments give.
void apply_request(const RunRequest& request, Settings* settings) {
  if (request.guard_symbol) settings->guard_symbol = request.guard_symbol;
  if (request.head_only) {
    // The header lines go where the report lines go: nowhere the caller
    // keeps, and no file is made.
    settings->compare = false;
    settings->output_target = std::string(kReportStreamName);
  }
}

}  // namespace

int run(const RunRequest& request) {
  std::variant<Settings, UnknownOption> settings = settings_from_arguments(request.arguments);
  if (const auto* unknown = std::get_if<UnknownOption>(&settings)) {
    if (request.errors != nullptr) return report_unknown_option(*request.errors, *unknown);
    platform::HandleSink standard_error(platform::standard_error());
    return report_unknown_option(standard_error, *unknown);
  }
  apply_request(request, &std::get<Settings>(settings));
  // The buffers live in static storage: one run at a time, no heap mapping to
  // give back, so the peak memory is the same for every source. The state
  // goes when the run ends, so that nothing of it stays open for the caller.
  static std::optional<RunState> storage;
  struct Release {
    ~Release() { storage.reset(); }
  } release;
  return run_phases(storage.emplace(std::move(std::get<Settings>(settings)), request),
                    request.head_only);
}

int run(const std::vector<std::string>& arguments) {
  RunRequest request;
  request.arguments = arguments;
  return run(request);
}

}  // namespace vorlix
