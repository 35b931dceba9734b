#include "step_run.h"

#include <string>
#include <vector>

#include "depfile.h"
#include "system.h"

namespace vorlixstep {

namespace {

// A path given on the command line, as seen from the directory the step
// started in, so that changing into the header directory keeps its meaning.
std::string from_start(const std::string& start, const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return start + "/" + path;
}

std::string base_name(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Ends the step: what the programs wrote, then the reason, on standard error.
int fail(const std::string& output, const std::string& reason) {
  // Standard error is the last place left to report to: its failures can
  // only change nothing.
  (void)write_stream(2, output);
  (void)write_stream(2, "vorlixstep: " + reason + "\n");
  return 1;
}

// Makes sure a link named like the source, in the current directory, leads
// to it. Only a link of the form this step writes (an absolute path ending
// in the same name) is ever replaced; any other file of that name is left
// alone and refused.
std::string link_to(const std::string& source) {
  const std::string name = base_name(source);
  switch (entry_kind(name)) {
    case EntryKind::missing:
      break;
    case EntryKind::other:
      if (same_file(name, source)) return "";
      return name + " exists and is not a link to " + source +
             "; vorlixstep replaces only the links it makes";
    case EntryKind::link: {
      std::string text;
      if (SystemError error = read_link(name, &text))
        return "cannot read the link " + name + ": " + error_text(error);
      if (text == source) return "";
      if (text.empty() || text.front() != '/' || base_name(text) != name)
        return name + " is a link to " + text + ", not to " + source +
               "; vorlixstep replaces only the links it makes";
      // A link this step made for a source that has moved: replaced at once,
      // so that no build ever sees the name missing.
      const std::string temporary = name + ".vorlixstep-link";
      (void)remove_name(temporary);  // a leftover of a step that was stopped; may be absent
      if (SystemError error = make_link(source, temporary))
        return "cannot make the link " + temporary + ": " + error_text(error);
      if (SystemError error = rename_over(temporary, name))
        return "cannot replace the link " + name + ": " + error_text(error);
      return "";
    }
  }
  if (SystemError error = make_link(source, name))
    return "cannot make the link " + name + ": " + error_text(error);
  return "";
}

// Why a run of vorlix -C did not leave the header up to date, or "".
std::string run_failure(const CapturedRun& run, const std::string& header) {
  if (!run.exited) return "vorlix was ended by signal " + std::to_string(run.code);
  if (run.code != 0) return "vorlix exited with status " + std::to_string(run.code);
  // vorlix does not pass vorlixsync's outcome on: the files tell it.
  if (entry_kind(header + "__") != EntryKind::missing)
    return "vorlixsync did not take " + header + "__, so " + header + " is not up to date";
  if (!identity_of(header).exists) return header + " was not written";
  return "";
}

}  // namespace

int run_step(const StepOptions& options) {
  std::string start;
  if (SystemError error = current_directory(&start))
    return fail("", "cannot read the current directory: " + error_text(error));
  const std::string directory = from_start(start, options.directory);
  const std::string vorlix = options.vorlix.find('/') == std::string::npos
                                 ? options.vorlix
                                 : from_start(start, options.vorlix);
  const std::string stamp = from_start(start, options.stamp);
  const std::string depfile = from_start(start, options.depfile);
  const std::string where = options.directory.empty() ? "" : options.directory + "/";

  if (!directory.empty()) {
    if (SystemError error = change_directory(directory))
      return fail("", "cannot enter " + options.directory + ": " + error_text(error));
  }
  if (!options.link_source.empty()) {
    std::string problem = link_to(from_start(start, options.link_source));
    if (!problem.empty()) return fail("", where + problem);
  }

  // vorlix starts vorlixsync through $SHELL, whose start-up files could
  // change PATH: the plain POSIX shell finds the vorlixsync put first here.
  if (!options.sync_directory.empty()) {
    std::string path = from_start(start, options.sync_directory);
    if (const char* outside = environment_variable("PATH")) path += std::string(":") + outside;
    if (SystemError error = set_environment_variable("PATH", path))
      return fail("", "cannot set PATH: " + error_text(error));
  }
  if (SystemError error = set_environment_variable("SHELL", "/bin/sh"))
    return fail("", "cannot set SHELL: " + error_text(error));

  std::vector<std::string> command = {vorlix, options.source_argument, "-C"};
  if (options.line_directives) command.push_back("-L");
  const FileIdentity before = identity_of(options.header);
  CapturedRun run;
  if (SystemError error = run_captured(command, &run))
    return fail(run.output, "cannot run " + vorlix + ": " + error_text(error));
  std::string problem = run_failure(run, options.header);
  if (!problem.empty()) return fail(run.output, where + options.source_argument + ": " + problem);

  if (!depfile.empty()) {
    std::string text = depfile_text(options.stamp, where + options.header);
    if (SystemError error = write_file(depfile, text))
      return fail("", "cannot write " + options.depfile + ": " + error_text(error));
  }
  if (!stamp.empty()) {
    if (SystemError error = write_file(stamp, ""))
      return fail("", "cannot write " + options.stamp + ": " + error_text(error));
  }
  const FileIdentity after = identity_of(options.header);
  if (before.exists && !(before == after)) {
    if (SystemError error = write_stream(1, options.header + " updated.\n"))
      return fail("", "cannot write to standard output: " + error_text(error));
  }
  return 0;
}

}  // namespace vorlixstep
