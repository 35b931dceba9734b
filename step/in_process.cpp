// The header step with the generator's and the update tool's cores in this
// process: the run vorlix -C makes, with the update tool's run in place of
// the shell and the process it starts.
#include <optional>

#include "generate_routes.h"
#include "run.h"
#include "sync.h"
#include "update_step.h"

namespace vorlixstep {
namespace {

// The update tool's core where vorlix starts the tool; the note the caller
// asks for comes first.
class InProcessUpdate final : public vorlix::UpdateStep {
 public:
  InProcessUpdate(const GenerateRequest& request, platform::Sink& messages)
      : request_(request), messages_(messages) {}

  void update(const vorlix::Settings& settings, const vorlix::Diagnostics& diagnostics) override {
    const std::string& temporary = settings.output_target;
    if (request_.before_update) {
      if (platform::Error error = request_.before_update(temporary)) {
        refused_ = "cannot note " + temporary + " before it replaces " + settings.header_name +
                   ": " + platform::error_text(error);
        // Not the step's any more: nothing takes it; if it stays, the next run replaces it.
        (void)platform::remove_file(temporary.c_str());
        return;
      }
    }
    // The tool's outcome is read from the files, as vorlix reads it.
    (void)vorlixsync::sync({"vorlixsync", settings.header_name, temporary, &messages_});
    vorlix::check_temporary_taken(settings, diagnostics);
  }

  // Why the caller's note stopped the update, or "".
  const std::string& refused() const { return refused_; }

 private:
  const GenerateRequest& request_;
  platform::Sink& messages_;
  std::string refused_;
};

}  // namespace

void generate_in_process(const GenerateRequest& request, GenerateResult* result) {
  const std::optional<platform::FileIdentity> before = identity_of(request.header);
  platform::TextSink output(&result->output);
  InProcessUpdate update(request, output);
  vorlix::RunRequest run;
  run.arguments = {"vorlix", request.source_argument, "-C"};
  if (request.line_directives) run.arguments.push_back("-L");
  run.source_file = request.source_file;
  run.guard_symbol = request.guard;
  run.report = &output;
  run.errors = &output;
  run.update = &update;
  run.trapped = &result->trapped;
  int status = vorlix::run(run);
  result->failure = !update.refused().empty() ? update.refused()
                                              : outcome_failure({true, status}, request.header);
  result->changed = result->failure.empty() && before && before != identity_of(request.header);
}

GenerateResult update_header(const std::string& header, const std::string& temporary) {
  GenerateResult result;
  const std::optional<platform::FileIdentity> before = identity_of(header);
  platform::TextSink output(&result.output);
  // The outcome is read from the files, as after a generator's run.
  (void)vorlixsync::sync({"vorlixsync", header, temporary, &output});
  result.failure = outcome_failure({true, 0}, header);
  result.changed = result.failure.empty() && before && before != identity_of(header);
  return result;
}

std::vector<TrappedLine> trapped_lines(const GenerateRequest& request) {
  std::vector<TrappedLine> trapped;
  platform::DiscardSink nowhere;
  vorlix::RunRequest run;
  run.arguments = {"vorlix", "--", request.source_argument};
  run.source_file = request.source_file;
  run.report = &nowhere;
  run.errors = &nowhere;
  run.trapped = &trapped;
  run.head_only = true;
  // A source that cannot be read is the generator's to report.
  (void)vorlix::run(run);
  return trapped;
}

}  // namespace vorlixstep
