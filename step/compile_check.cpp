/*
 * Runs one compile and settles in the same call whether the module's header holds up by itself.
 * The settings text becomes a CheckSettings that the later steps share; an empty header in it
 * leads to a plain run of the command. Otherwise the check copy is written first, because both
 * routes need it, and then the source's shape and the command's options decide between one fused
 * compile and compile_then_check. Compiles and links go through run, which maps their output and
 * forms their status.
 */
#include "compile_check.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "fusion.h"
#include "header_lines.h"
#include "header_step.h"
#include "paths.h"
#include "report.h"
#include "shell.h"
#include "small_file.h"

namespace vorlixstep {

namespace {

constexpr std::string_view kSettingsLine = "vorlix check settings 1";

// Gives one word more than there are separators, so empty words survive and columns can be
// counted: "a\t\tb" gives "a", "" and "b". Empty text gives one empty word, which is why words[0]
// can be read without a check.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (std::size_t end = text.find(separator); end != std::string_view::npos;
       start = end + 1, end = text.find(separator, start))
    words.emplace_back(text.substr(start, end - start));
  words.emplace_back(text.substr(start));
  return words;
}

// The settings a compile of one target's sources needs.
struct CheckSettings {
  std::string directory;
  // Stays empty when no compiler line has the language; unfusable_command then gives a reason and
  // the separate check runs.
  std::string compiler_id;
  std::vector<std::string> options;
  std::vector<std::string> link;
  std::string header;  // "" when the compile checks no header
  std::string guard;
  std::vector<HeaderPlace> places;  // the generated headers the compiles see
};

// Reads text's settings for source compiled as language; gives "" or why
// they cannot be used. The module lines, one per source, are many: only the
// one of source is read.
std::string read_settings(const std::string& text, const std::string& source,
                          const std::string& language, CheckSettings* settings) {
  // The line end must follow at once, so a first line ending in "10" is refused. It also puts a
  // '\n' before every later line, which the searches for "\nmodule\t" rely on.
  if (!text.starts_with(kSettingsLine) || text.size() == kSettingsLine.size() ||
      text[kSettingsLine.size()] != '\n')
    return "not a file of check settings";
  // The tab after the path makes it match as a whole word: a line for "/a/b.cpp2" is not taken for
  // "/a/b.cpp".
  const std::string module_line = "\nmodule\t" + source + "\t";
  std::size_t modules = text.find("\nmodule\t");
  std::size_t module = text.find(module_line);
  // One source may have module lines for several languages, so the search goes on until the
  // language fits. When none does, header stays empty and the compile runs unchecked.
  while (module != std::string::npos) {
    std::size_t end = text.find('\n', module + 1);
    std::vector<std::string> words =
        split(std::string_view(text).substr(module + 1, end - module - 1), '\t');
    if (words.size() != 5) return "a module line cannot be read";
    if (words[4] == language) {
      settings->header = words[2];
      settings->guard = words[3];
      break;
    }
    module = text.find(module_line, module + 1);
  }
  // Without a module line, modules is npos and the head is the whole text. Any other line placed
  // after the first module line is not read.
  std::string_view head = std::string_view(text).substr(0, modules);
  std::vector<std::string> lines = split(head, '\n');
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    std::vector<std::string> words = split(lines[i], '\t');
    const std::string& key = words[0];
    if (key == "dir" && words.size() == 2) {
      settings->directory = words[1];
    } else if (key == "compiler" && words.size() == 3) {
      if (words[1] == language) settings->compiler_id = words[2];
    } else if (key == "options" && words.size() >= 2) {
      // Words 0 and 1 are the key and the language. A second line for the same language replaces
      // the first one's options rather than adding to them.
      if (words[1] == language) settings->options.assign(words.begin() + 2, words.end());
    } else if (key == "link" && words.size() == 3) {
      // A condition that does not hold leaves an empty word.
      if (words[1] == language) settings->link = split(words[2], ';');
      std::erase(settings->link, std::string());
    } else if (key == "headers" && words.size() == 3) {
      settings->places.push_back(HeaderPlace{words[1], words[2]});
    } else {
      return "line " + std::to_string(i + 1) + " cannot be read";
    }
  }
  if (settings->directory.empty()) return "no check directory";
  return "";
}

// Runs a command; what it writes goes to standard error, its messages at
// lines of generated headers told at their sources' lines. Gives its status.
int run(const std::vector<std::string>& command, const CheckSettings& settings) {
  platform::ProcessRequest process;
  process.program = command[0];
  process.search = !has_separator(command[0]);
  process.arguments = command;
  process.command_line = vorlix::join_command_line(command);
  process.capture_output = true;
  platform::ProcessOutcome outcome;
  platform::Error error = platform::run_process(process, &outcome);
  // Reported before the error is looked at, so that what a command wrote before it failed is still
  // shown.
  report_lines(at_source_lines(outcome.output, settings.places));
  if (error) return report_failure("", failure_text("cannot run " + command[0], error));
  // A command that did not exit by itself gets a status as shells form it for a signal: code 11
  // gives 139.
  if (!outcome.exited) return 128 + outcome.code;
  return outcome.code;
}

// Writes the header's check copy into directory, as a header step does.
int write_copy(const CheckSettings& settings, const std::string& directory,
               const std::string& source) {
  StepOptions copy;
  copy.directory = directory;
  copy.line_directives = true;
  copy.guard = settings.guard;
  copy.check_copy = true;
  copy.define_export = true;
  copy.header = settings.header;
  copy.arguments = {source};
  // The compile runs where the step started.
  return run_header_step_and_return(copy);
}

void remove_quietly(const std::string& path) { (void)platform::remove_file(path.c_str()); }

// The compile as it is, then the copy alone and its object linked with
// itself; a failing check leaves no object of the module.
int compile_then_check(const StepOptions& options, const CheckSettings& settings,
                       const std::string& source, const std::string& directory,
                       const std::string& copy) {
  int status = run(options.arguments, settings);
  if (status != 0) return status;
  // Both names carry the language, so that a C and a C++ check of one header do not write the same
  // files in its directory.
  const std::string check_object = directory + "/check-" + options.language + ".o";
  const std::string linked = directory + "/linked-" + options.language + ".r";
  std::vector<std::string> command =
      separate_check_command(options.arguments, options.source, options.object, copy, check_object,
                             options.language, settings.options);
  status = run(command, settings);
  if (status == 0 && !settings.link.empty()) {
    command = settings.link;
    // Given twice, the object makes an ordinary external definition from the header clash with
    // itself, which the linker reports as a duplicate; mere declarations pass.
    command.insert(command.end(), {"-o", linked, check_object, check_object});
    status = run(command, settings);
  }
  remove_quietly(check_object);
  remove_quietly(linked);
  if (status == 0) return 0;
  // Left in place, the object could pass for an up-to-date one in the next build, and the failure
  // would go unseen.
  remove_quietly(options.object);
  // command holds the compile of the copy or, when that succeeded, the link, so the message shows
  // the one that failed.
  report_line(source + ": the header " + settings.header +
              " fails its check: " + vorlix::join_command_line(command));
  return 1;
}

}  // namespace

int run_compile_check(const StepOptions& options) {
  std::string text;
  if (platform::Error error = read_small_file(options.settings, &text))
    return report_failure("", failure_text("cannot read " + options.settings, error));
  std::string start;
  if (platform::Error error = platform::current_directory(&start))
    return report_failure("", failure_text("cannot read the current directory", error));
  // The module lines name sources by absolute path, while the compile may be given a relative one.
  const std::string source = absolute_path(start, options.source);
  CheckSettings settings;
  std::string problem = read_settings(text, source, options.language, &settings);
  if (!problem.empty()) return report_failure("", options.settings + ": " + problem);
  if (settings.header.empty()) return run(options.arguments, settings);

  const std::string directory = join_path(settings.directory, settings.header);
  platform::Error error = platform::make_directory(directory.c_str());
  // An earlier build or another compile may have made the directory already, which is no failure.
  if (error && error.number != EEXIST)
    return report_failure("", failure_text("cannot make " + directory, error));
  if (int status = write_copy(settings, directory, source); status != 0) return status;
  const std::string copy = directory + "/" + settings.header;

  std::string source_text;
  if (platform::Error read_error = read_small_file(source, &source_text))
    return report_failure("", failure_text("cannot read " + source, read_error));
  if (unfusable_shape(source_text, options.language == "CXX").empty() &&
      unfusable_command(options.arguments, settings.compiler_id).empty()) {
    // The copy can go at the end of the command: unfusable_command has refused commands with an
    // -include of their own, so nothing else is included ahead of it.
    std::vector<std::string> fused = options.arguments;
    fused.insert(fused.end(), {"-include", copy});
    return run(fused, settings);
  }
  return compile_then_check(options, settings, source, directory, copy);
}

}  // namespace vorlixstep
