#include "each.h"

#include <string_view>

#include "header_step.h"
#include "report.h"
#include "small_file.h"

namespace vorlixstep {

namespace {

// The command line less the options that belong to the list as a whole.
std::vector<std::string> shared_arguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> shared;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--each" || arguments[i] == "--stamp" || arguments[i] == "--depfile") {
      ++i;  // and its value
      continue;
    }
    shared.push_back(arguments[i]);
  }
  return shared;
}

// The words of a line, between its tabs.
std::vector<std::string> line_words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (std::size_t tab = line.find('\t'); tab != std::string_view::npos;
       start = tab + 1, tab = line.find('\t', start))
    words.emplace_back(line.substr(start, tab - start));
  words.emplace_back(line.substr(start));
  return words;
}

int list_error(const std::string& problem) {
  report_lines("vorlixstep: " + problem + "\n" + kUsage);
  return 2;
}

}  // namespace

int run_each(const std::vector<std::string>& arguments, const StepOptions& options) {
  std::string text;
  // "-": the list on standard input, from a build that writes no file for it.
  const bool from_input = options.each == "-";
  if (platform::Error error = from_input ? read_all(platform::standard_input(), &text)
                                         : read_small_file(options.each, &text))
    return list_error(failure_text(
        "cannot read " + (from_input ? std::string("standard input") : options.each), error));
  const std::vector<std::string> shared = shared_arguments(arguments);
  std::vector<StepOptions> steps;
  std::size_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    ++number;
    if (line.empty()) continue;
    std::vector<std::string> words = shared;
    for (std::string& word : line_words(line)) words.push_back(std::move(word));
    StepOptions step;
    std::string problem = parse_options(words, &step);
    if (problem.empty() && step.mode != Mode::header)
      problem = "a line of --each holds a header step only";
    if (problem.empty()) problem = check_header_names(step);
    if (problem.empty() && !step.each.empty()) problem = "--each is given in a line of its own";
    if (problem.empty() && !options.stamp.empty() && !step.stamp.empty())
      problem = "--stamp is given for the list and for a line of it";
    if (!problem.empty())
      return list_error(options.each + ":" + std::to_string(number) + ": " + problem);
    steps.push_back(std::move(step));
  }
  if (steps.empty()) return list_error(options.each + " names no header step");

  // The list's stamp goes with its last step, which writes it only when
  // every step before succeeded.
  std::vector<std::string> headers;
  for (const StepOptions& step : steps)
    headers.push_back(step.directory.empty() ? step.header : step.directory + "/" + step.header);
  int status = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    StepOptions& step = steps[i];
    if (i + 1 == steps.size() && status == 0 && step.stamp.empty()) {
      step.stamp = options.stamp;
      step.depfile = options.depfile;
      step.depfile_headers = headers;
    }
    // The next step starts where the list did.
    if (run_header_step_and_return(step) != 0) status = 1;
  }
  return status;
}

}  // namespace vorlixstep
