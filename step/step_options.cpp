/*
 * Fills a StepOptions from the argument list in one pass from left to right, then checks what only
 * the whole list can show. Options that take a value go through a table pairing each spelling with
 * the member it sets, so one branch of the parser serves them all. The first problem ends the
 * parse with its reason, and *options keeps what was stored until then.
 */
#include "step_options.h"

namespace vorlixstep {

const char kStepUsage[] =
    "usage: vorlixstep [--dir DIR] [--vorlix PROGRAM] [--sync-dir DIR] [--link SOURCE]\n"
    "                  [--line-directives] --header NAME [--stamp FILE [--depfile FILE]]\n"
    "                  SOURCE-ARGUMENT\n";

namespace {

struct ValueOption {
  const char* name;
  std::string StepOptions::*field;
};

constexpr ValueOption kValueOptions[] = {
    {"--dir", &StepOptions::directory},           {"--vorlix", &StepOptions::vorlix},
    {"--sync-dir", &StepOptions::sync_directory}, {"--link", &StepOptions::link_source},
    {"--header", &StepOptions::header},           {"--stamp", &StepOptions::stamp},
    {"--depfile", &StepOptions::depfile},
};

const ValueOption* value_option(const std::string& argument) {
  for (const ValueOption& option : kValueOptions)
    if (argument == option.name) return &option;
  return nullptr;
}

}  // namespace

std::string parse_step_options(const std::vector<std::string>& arguments, StepOptions* options) {
  bool have_source = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--line-directives") {
      options->line_directives = true;
    } else if (const ValueOption* option = value_option(argument)) {
      // An empty value is refused as well, because the checks below read an empty field as an
      // option not given.
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) return argument + " needs a value";
      // The value is taken even when it starts with "-", and ++i keeps the loop from reading it
      // again. A repeated option keeps its last value.
      options->*(option->field) = arguments[++i];
    } else if (argument.starts_with("-")) {
      // A source whose name starts with "-" has to be given as a path, such as ./-name.
      return "unknown option " + argument;
    } else if (have_source) {
      return "more than one source argument: " + options->source_argument + " and " + argument;
    } else {
      options->source_argument = argument;
      have_source = true;
    }
  }
  if (!have_source) return "no source argument";
  if (options->header.empty()) return "--header is missing";
  if (options->header.find('/') != std::string::npos)
    return "--header names a file in the directory, without \"/\": " + options->header;
  if (!options->depfile.empty() && options->stamp.empty())
    return "--depfile needs --stamp, the file it names";
  return "";
}

}  // namespace vorlixstep
