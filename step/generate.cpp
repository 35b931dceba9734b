// TEMPORARY engine: runs the vorlix program. A generator the caller chose
// (--vorlix) runs as `vorlix SOURCE -C [-L]` in the current directory and
// starts vorlixsync through the shell, as the step did before. Otherwise
// vorlix writes the header in a scratch directory outside the header
// directory (next to a link named like the source), and this engine makes
// the temporary header from it and brings the header up to date itself,
// noting the candidate first.
#include "generate.h"

#include <cerrno>

#include "fingerprint.h"
#include "header_update.h"
#include "paths.h"
#include "platform.h"
#include "report.h"
#include "small_file.h"

namespace vorlixstep {

namespace {

// The directory of the running program, where vorlix and vorlixsync stand
// beside it in the build tree and in an installation.
std::string program_directory() {
  std::string path = platform::program_path(nullptr);
  return path.substr(0, path.size() - file_name(path).size());
}

std::string vorlix_program(const GenerateRequest& request) {
  if (!request.vorlix.empty()) return request.vorlix;
  std::string self = platform::program_path(nullptr);
  std::string_view name = file_name(self);
  std::size_t dot = name.rfind('.');
  return program_directory() + "vorlix" +
         std::string(dot == std::string_view::npos ? "" : name.substr(dot));
}

// PATH with the update tool's directory first, and the plain system shell,
// so that no login shell's start-up files get between vorlix and vorlixsync.
std::string prepare_environment(const GenerateRequest& request) {
  std::string sync = request.vorlix.empty() ? program_directory() : request.sync_directory;
  if (!sync.empty()) {
    std::string path = sync;
    if (const char* outside = platform::environment_variable("PATH"))
      path += platform::path_list_separator() + std::string(outside);
    if (platform::Error error = platform::set_environment_variable("PATH", path.c_str()))
      return failure_text("cannot set PATH", error);
  }
  std::string shell = platform::default_command_shell();
  if (platform::Error error = platform::set_environment_variable("SHELL", shell.c_str()))
    return failure_text("cannot set SHELL", error);
  return "";
}

std::string run_vorlix(const GenerateRequest& request, const std::string& source_argument,
                       bool compare, GenerateResult* result) {
  const std::string vorlix = vorlix_program(request);
  platform::ProcessRequest run_request;
  run_request.program = vorlix;
  run_request.search = !has_separator(vorlix);
  run_request.arguments = {vorlix, source_argument};
  if (compare) run_request.arguments.push_back("-C");
  if (request.line_directives) run_request.arguments.push_back("-L");
  run_request.command_line = "\"" + vorlix + "\" \"" + source_argument + "\"" +
                             (compare ? " -C" : "") + (request.line_directives ? " -L" : "");
  run_request.capture_output = true;
  platform::ProcessOutcome run;
  platform::Error error = platform::run_process(run_request, &run);
  result->output += run.output;
  if (error) return failure_text("cannot run " + vorlix, error);
  if (!run.exited) return "vorlix was ended by signal " + std::to_string(run.code);
  if (run.code != 0) return "vorlix exited with status " + std::to_string(run.code);
  return "";
}

bool exists(const std::string& path) {
  platform::EntryType type;
  return !platform::entry_type(path.c_str(), &type) && type != platform::EntryType::missing;
}

GenerateResult compare_mode(const GenerateRequest& request) {
  GenerateResult result;
  platform::FileIdentity before;
  bool existed = !platform::file_identity(request.header.c_str(), &before);
  result.failure = run_vorlix(request, request.source_argument, true, &result);
  if (!result.failure.empty()) return result;
  // vorlix does not pass vorlixsync's outcome on: the files tell it.
  platform::FileIdentity after;
  if (exists(request.header + "__"))
    result.failure = "vorlixsync did not take " + request.header + "__, so " + request.header +
                     " is not up to date";
  else if (platform::file_identity(request.header.c_str(), &after))
    result.failure = request.header + " was not written";
  else
    result.changed = existed && !(before == after);
  return result;
}

// The header's text with guard on its first two lines (or in front of it).
std::string with_guard(std::string text, const std::string& guard) {
  std::string lines = "#ifndef " + guard + "\r\n#define " + guard + "\r\n";
  if (text.starts_with("#ifndef ")) {
    std::size_t second = text.find("\r\n");
    std::size_t third = second == std::string::npos ? second : text.find("\r\n", second + 2);
    if (third != std::string::npos) return lines + text.substr(third + 2);
  }
  return lines + "\r\n" + text;
}

// source_file: the file read under the source argument's name, or "" for
// an absolute source argument read where it is.
GenerateResult scratch_mode(const GenerateRequest& request, const std::string& source_file) {
  GenerateResult result;
  const std::string temporary = request.header + "__";
  std::string start;
  if (platform::Error error = platform::current_directory(&start)) {
    result.failure = failure_text("cannot read the current directory", error);
    return result;
  }
  // Outside the header directory, so that a step stopped midway leaves
  // nothing of this engine's there; one per header directory and header.
  const char* temporaries = platform::environment_variable("TMPDIR");
  if (temporaries == nullptr) temporaries = platform::environment_variable("TEMP");
  const std::string scratch =
      join_path(temporaries != nullptr ? temporaries : "/tmp",
                "vorlixstep-" + bytes_fingerprint(join_path(start, request.header)).substr(2));
  std::string source_argument = request.source_argument;
  std::string link;
  (void)platform::remove_file(join_path(scratch, request.header).c_str());  // leftovers
  platform::Error made = platform::make_directory(scratch.c_str());
  if (made && made.number != EEXIST) {
    result.failure = failure_text("cannot make " + scratch, made);
    return result;
  }
  if (!source_file.empty()) {
    link = join_path(scratch, source_argument);
    (void)platform::remove_file(link.c_str());  // a leftover
    if (platform::make_link(source_file.c_str(), link.c_str()) &&
        copy_to_new_file(source_file, link)) {
      result.failure = "cannot make " + link;
      return result;
    }
  }
  if (platform::Error error = platform::change_directory(scratch.c_str())) {
    result.failure = failure_text("cannot enter " + scratch, error);
    return result;
  }
  result.failure = run_vorlix(request, source_argument, false, &result);
  platform::Error back = platform::change_directory(start.c_str());
  std::string text;
  if (result.failure.empty() && back)
    result.failure = failure_text("cannot return from " + scratch, back);
  if (result.failure.empty()) {
    if (platform::Error error = read_small_file(join_path(scratch, request.header), &text))
      result.failure = failure_text("cannot read the header vorlix wrote", error);
  }
  (void)platform::remove_file(join_path(scratch, request.header).c_str());  // scratch files
  if (!link.empty()) (void)platform::remove_file(link.c_str());
  (void)platform::remove_directory(scratch.c_str());
  if (!result.failure.empty()) return result;
  if (request.guard) text = with_guard(std::move(text), *request.guard);

  if (platform::Error error = write_new_file(temporary, text)) {
    result.failure = failure_text("cannot write " + temporary, error);
    return result;
  }
  if (request.before_update) {
    if (platform::Error noted = request.before_update(temporary)) {
      result.failure = failure_text("cannot note " + temporary, noted);
      return result;
    }
  }
  HeaderUpdate outcome;
  result.failure = update_header(request.header, temporary, &outcome);
  if (!result.failure.empty()) return result;
  result.output += update_line(request.header, outcome) + "\n";
  result.changed = outcome == HeaderUpdate::updated;
  return result;
}

}  // namespace

GenerateResult generate_header(const GenerateRequest& request) {
  GenerateResult result;
  result.failure = prepare_environment(request);
  if (!result.failure.empty()) return result;
  if (!request.vorlix.empty() && !request.guard) return compare_mode(request);
  std::string source_file = request.source_file;
  const std::string& argument = request.source_argument;
  if (source_file.empty() && !platform::is_absolute_path(argument)) {
    std::string start;
    if (has_separator(argument) || platform::current_directory(&start)) {
      if (!request.guard) return compare_mode(request);
      result.failure = "this engine sets a guard only for a bare or absolute source argument";
      return result;
    }
    source_file = join_path(start, argument);
  }
  if (!source_file.empty() && has_separator(argument)) {
    result.failure = "this engine reads a source file only under a bare file name";
    return result;
  }
  return scratch_mode(request, source_file);
}

}  // namespace vorlixstep
