/*
 * Brackets the making of a header. begin resolves the command line's paths, enters the header
 * directory and records the files that may appear; the caller then makes a temporary header and
 * has it noted before it replaces the header; complete writes the depfile and stamp and narrows
 * the record to what is on disk. The later calls rely on the paths and depfile text begin stored,
 * and on the process still being in the header directory.
 */
#include "step_outputs.h"

#include "depfile.h"
#include "fingerprint.h"
#include "paths.h"
#include "report.h"
#include "small_file.h"
#include "stream_text.h"

namespace vorlixstep {

namespace {

constexpr std::string_view kTemporaryRole = "temporary";
// The depfile is written beside itself and renamed into place.
constexpr std::string_view kDepfileTemporary = ".vorlixstep-new";

}  // namespace

// options is kept by reference, so it must outlive this object.
StepOutputs::StepOutputs(const StepOptions& options)
    : options_(options), record_(options.record, options.header) {}

std::string StepOutputs::from_start(const std::string& path) const {
  return join_path(start_, path);
}

// An option not given yields an empty StepFile, whose empty path later tells begin and complete to
// skip that file. A name that stays absolute is recorded exactly as the path.
StepFile StepOutputs::output(const std::string& given) const {
  if (given.empty()) return {};
  std::string path = from_start(given);
  std::string named = name_from(named_directory_, absolute_path(start_, given));
  return StepFile{path, platform::is_absolute_path(named) ? path : named};
}

std::string StepOutputs::begin(bool any_header) {
  if (platform::Error error = platform::current_directory(&start_))
    return failure_text("cannot read the current directory", error);
  named_directory_ = absolute_path(start_, options_.directory);
  shown_directory_ = options_.directory.empty() ? "" : options_.directory + "/";
  header_ = StepFile{options_.header, options_.header};
  temporary_ = StepFile{options_.header + "__", options_.header + "__"};
  stamp_ = output(options_.stamp);
  depfile_ = output(options_.depfile);
  if (!options_.depfile.empty()) {
    depfile_temporary_ = StepFile{depfile_.path + std::string(kDepfileTemporary),
                                  depfile_.recorded_name + std::string(kDepfileTemporary)};
    std::string problem;
    std::vector<std::string> headers = options_.depfile_headers;
    if (headers.empty()) headers.push_back(shown_directory_ + options_.header);
    // The text is built before anything is noted, because begin records the fingerprint of these
    // exact bytes and complete writes the same string. With directory gen, header a.h and no
    // headers listed, the depfile names gen/a.h.
    depfile_text_ = depfile_text(options_.stamp, headers, &problem);
    if (!problem.empty()) return problem;
  }

  if (!options_.directory.empty()) {
    if (platform::Error error = platform::change_directory(from_start(options_.directory).c_str()))
      return failure_text("cannot enter " + options_.directory, error);
  }
  std::string warning;
  // The record is found relative to the current directory, so this must follow change_directory.
  // The notes below change it in memory only; the one save at the end puts them on disk together.
  std::string problem = record_.load(shown_directory_, &warning);
  if (!warning.empty()) report_line(warning);
  if (problem.empty())
    problem = record_.note_output("header", header_, any_header ? std::string(kAnyFile) : "");
  if (problem.empty())
    problem = record_.note_output(kTemporaryRole, temporary_, std::string(kAnyFile));
  if (problem.empty() && !stamp_.path.empty())
    problem = record_.note_output("stamp", stamp_, bytes_fingerprint(""));
  if (problem.empty() && !depfile_.path.empty())
    problem = record_.note_output("depfile", depfile_, bytes_fingerprint(depfile_text_));
  if (problem.empty() && !depfile_.path.empty())
    problem = record_.note_output(kTemporaryRole, depfile_temporary_, std::string(kAnyFile));
  if (problem.empty()) problem = record_.save();
  return problem;
}

std::string StepOutputs::note_candidate(const std::string& temporary) {
  std::string fingerprint;
  if (platform::Error error = fingerprint_of(temporary, &fingerprint))
    return failure_text("cannot read " + temporary, error);
  // The fingerprint goes to the header's entry, not the temporary's, because these bytes are the
  // header's after the rename. allow saves at once, so the caller may replace the header as soon
  // as this gives "".
  return record_.allow(header_.recorded_name, fingerprint);
}

std::string StepOutputs::complete(bool changed, bool quiet, const std::vector<StepFile>& kept) {
  if (!depfile_.path.empty()) {
    if (platform::Error error =
            replace_small_file(depfile_.path, depfile_temporary_.path, depfile_text_))
      return failure_text("cannot write " + options_.depfile, error);
  }
  // The stamp follows the depfile, so a depfile that cannot be written leaves the stamp's time as
  // it was.
  if (!stamp_.path.empty()) {
    if (platform::Error error = write_small_file(stamp_.path, ""))
      return failure_text("cannot write " + options_.stamp, error);
  }
  // The temporaries are not listed: unless kept names them, their entries hold on to the kAnyFile
  // that begin noted.
  std::vector<StepFile> written = {header_, stamp_, depfile_};
  std::erase_if(written, [](const StepFile& file) { return file.path.empty(); });
  if (std::string problem = record_.finish(written, kept); !problem.empty()) return problem;
  if (changed && !quiet) {
    if (platform::Error error =
            write_text(platform::standard_output(), options_.header + " updated.\n"))
      return failure_text("cannot write to standard output", error);
  }
  return "";
}

}  // namespace vorlixstep
