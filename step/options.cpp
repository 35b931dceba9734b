/*
 * Turns the argument list into a StepOptions in two passes over the same arguments, both driven by
 * constant tables. The first pass settles the mode; the second sorts the arguments into options
 * and positionals, and a bit mask in each table row refuses options the mode does not take. Checks
 * on combinations run last, because they need everything that was given. The first problem found
 * ends the parsing and is returned as text, so *options may then be only partly filled.
 */
#include "options.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "paths.h"

namespace vorlixstep {

// The extern declaration in options.h gives this array external linkage; a const array defined
// without it would be local to this file. The text ends its own last line, since main's
// usage_error adds nothing after it.
const char kUsage[] =
    "usage: vorlixstep [--dir DIR] [--source FILE] [--line-directives] [--guard SYMBOL]\n"
    "                  [--check-copy] [--no-record] [--vorlix PROGRAM [--sync-dir DIR]]\n"
    "                  --header NAME [--stamp FILE [--depfile FILE]] [--] SOURCE-ARGUMENT\n"
    "       vorlixstep [options of the header step] [--stamp FILE [--depfile FILE]] --each LIST\n"
    "       vorlixstep --umbrella [--dir DIR] [--no-record] --header NAME\n"
    "                  [--stamp FILE [--depfile FILE]] [--] HEADER...\n"
    "       vorlixstep --names [--line-directives] [--] SOURCE...\n"
    "       vorlixstep --clean [--keep HEADER]... [--keep-file FILE] [--] DIR...\n"
    "       vorlixstep --list [--] DIR...\n"
    "       vorlixstep --compile-check --settings FILE --source FILE --object FILE\n"
    "                  --language LANGUAGE -- COMPILE-COMMAND...\n";

namespace {

// One bit for each mode, numbered by the order of Mode's enumerators. A row can so name several
// modes: --source has 1 | 32 = 33, which shares a bit with the header step (1) and --compile-check
// (32) but none with --list (16).
constexpr unsigned bit(Mode mode) { return 1u << static_cast<unsigned>(mode); }
constexpr unsigned kStepModes = bit(Mode::header) | bit(Mode::umbrella);

struct ModeOption {
  std::string_view name;
  Mode mode;
};
constexpr ModeOption kModeOptions[] = {
    {"--umbrella", Mode::umbrella},
    {"--names", Mode::names},
    {"--clean", Mode::clean},
    {"--list", Mode::list},
    {"--compile-check", Mode::compile_check},
};

// An option and the modes that take it; a value option fills text (or
// appends to list), a flag sets flag.
struct Option {
  std::string_view name;
  unsigned modes;
  // A row sets at most one of these three members, and parse_options picks the way to store a
  // value by which one is not null. The --guard row sets none, because its setting is an optional
  // string and fits no member here.
  std::string StepOptions::*text = nullptr;
  bool StepOptions::*flag = nullptr;
  std::vector<std::string> StepOptions::*list = nullptr;
};
const Option kOptions[] = {
    {"--dir", kStepModes, &StepOptions::directory},
    {"--source", bit(Mode::header) | bit(Mode::compile_check), &StepOptions::source},
    {"--link", bit(Mode::header), &StepOptions::source},  // the older spelling
    {"--line-directives", bit(Mode::header) | bit(Mode::names), nullptr,
     &StepOptions::line_directives},
    {"--guard", bit(Mode::header)},  // into StepOptions::guard
    {"--check-copy", bit(Mode::header), nullptr, &StepOptions::check_copy},
    {"--no-record", kStepModes, nullptr, &StepOptions::record},
    {"--vorlix", bit(Mode::header), &StepOptions::vorlix},
    {"--sync-dir", bit(Mode::header), &StepOptions::sync_directory},
    {"--header", kStepModes, &StepOptions::header},
    {"--stamp", kStepModes, &StepOptions::stamp},
    {"--depfile", kStepModes, &StepOptions::depfile},
    {"--each", bit(Mode::header), &StepOptions::each},
    {"--keep", bit(Mode::clean), nullptr, nullptr, &StepOptions::keep},
    {"--keep-file", bit(Mode::clean), &StepOptions::keep_file},
    {"--settings", bit(Mode::compile_check), &StepOptions::settings},
    {"--object", bit(Mode::compile_check), &StepOptions::object},
    {"--language", bit(Mode::compile_check), &StepOptions::language},
};

// The whole argument has to match, so "--dir=x" is an unknown option; a value is always the next
// argument.
const Option* find_option(std::string_view name) {
  for (const Option& option : kOptions)
    if (option.name == name) return &option;
  return nullptr;
}

bool is_flag(const Option& option) { return option.flag != nullptr; }

// A C identifier, as a guard symbol must be.
bool is_identifier(std::string_view text) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (text.empty() || !letter(text.front())) return false;
  return std::all_of(text.begin(), text.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// The text serves as a C string, which works because the table's names are string literals and so
// end with a null character.
const char* mode_name(Mode mode) {
  for (const ModeOption& option : kModeOptions)
    if (option.mode == mode) return option.name.data();
  return "the header step";
}

// The checks that need the whole command line.
std::string check_step(const StepOptions& options, const std::vector<std::string_view>& given) {
  auto was_given = [&](std::string_view name) {
    return std::find(given.begin(), given.end(), name) != given.end();
  };
  // Only the header mode takes --each, so no other mode gets into this branch. It returns before
  // the test for --header, which a list's command line must not have.
  if (!options.each.empty()) {
    // Each line names its own header and source.
    for (std::string_view own : {"--header", "--source", "--link", "--guard"})
      if (was_given(own)) return std::string(own) + " belongs in the lines of --each";
    if (!options.arguments.empty())
      return "--each takes no source argument: " + options.arguments[0];
    if (!options.depfile.empty() && options.stamp.empty())
      return "--depfile needs --stamp, the file it names";
    return "";
  }
  // From here on a header step has exactly one argument, which the use of arguments[0] below
  // relies on. An umbrella may have any number.
  if (options.mode == Mode::header && options.arguments.size() != 1)
    return options.arguments.empty() ? "no source argument"
                                     : "more than one source argument: " + options.arguments[0] +
                                           " and " + options.arguments[1];
  if (options.header.empty()) return "--header is missing";
  if (has_separator(options.header) || options.header == "." || options.header == "..")
    return "--header names a file in the directory, without a directory: " + options.header;
  if (options.header == std::string(".vorlixstep"))
    return "--header cannot be .vorlixstep, the name of the step's record";
  if (!options.depfile.empty() && options.stamp.empty())
    return "--depfile needs --stamp, the file it names";
  if (was_given("--sync-dir") && options.vorlix.empty())
    return "--sync-dir needs --vorlix, the program that looks for the update tool there";
  // The remaining checks concern options that the table already refuses for an umbrella, and the
  // last one reads arguments[0], which an umbrella need not have.
  if (options.mode == Mode::umbrella) return "";
  if (options.guard && !is_identifier(*options.guard))
    return "--guard needs a C identifier, not " + *options.guard;
  if (!options.vorlix.empty() && !options.source.empty() && has_separator(options.arguments[0]))
    return "with --vorlix and --source the source argument names the link made in the "
           "directory, without a directory: " +
           options.arguments[0];
  return "";
}

}  // namespace

// Expects *options freshly constructed: Mode::header stands for "no mode option seen yet", and
// positionals and list values are appended to what is there.
std::string parse_options(const std::vector<std::string>& arguments, StepOptions* options) {
  // The mode first, wherever it stands before "--": it decides which
  // options are taken.
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    for (const ModeOption& mode : kModeOptions) {
      if (argument != mode.name) continue;
      // Repeating one mode is accepted; two different ones are not. With "--list --clean" the mode
      // is already list when --clean comes, and the two are reported together.
      if (options->mode != Mode::header && options->mode != mode.mode)
        return std::string(mode_name(options->mode)) + " and " + argument +
               " cannot be given together";
      options->mode = mode.mode;
    }
  }
  // Holds the table's own names, not views of the arguments; check_step searches it later to tell
  // an option that was given from one left at its default.
  std::vector<std::string_view> given;
  bool positional_only = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty argument and a lone "-" count as positionals, as does everything after the first
    // "--". That lets a compile command carry options of its own, such as "-c", without their
    // being looked up here.
    if (positional_only || argument.empty() || argument.front() != '-' || argument == "-") {
      options->arguments.push_back(argument);
      continue;
    }
    if (argument == "--") {
      positional_only = true;
      continue;
    }
    if (std::any_of(std::begin(kModeOptions), std::end(kModeOptions),
                    [&](const ModeOption& mode) { return argument == mode.name; }))
      continue;
    const Option* option = find_option(argument);
    if (option == nullptr) return "unknown option " + argument;
    if ((option->modes & bit(options->mode)) == 0)
      return argument + " is not an option of " + mode_name(options->mode);
    // Only list options, such as --keep, may come more than once; for the others a repeat is
    // refused instead of letting the last value win.
    if (option->list == nullptr &&
        std::find(given.begin(), given.end(), option->name) != given.end())
      return argument + " is given twice";
    // --link and --source fill one setting.
    if ((argument == "--link" &&
         std::find(given.begin(), given.end(), "--source") != given.end()) ||
        (argument == "--source" && std::find(given.begin(), given.end(), "--link") != given.end()))
      return "--source and --link are one option, given twice";
    given.push_back(option->name);
    if (is_flag(*option)) {
      // --no-record clears the setting it names; the others set theirs.
      options->*(option->flag) = option->name != "--no-record";
      continue;
    }
    // Refusing an empty value lets the rest of the program read an empty string in StepOptions as
    // "not given". A value that begins with "-" is taken as it stands.
    if (i + 1 == arguments.size() || arguments[i + 1].empty()) return argument + " needs a value";
    const std::string& value = arguments[++i];
    if (option->list != nullptr)
      (options->*(option->list)).push_back(value);
    else if (option->text != nullptr)
      options->*(option->text) = value;
    else
      options->guard = value;
  }
  switch (options->mode) {
    case Mode::header:
    case Mode::umbrella:
      return check_step(*options, given);
    case Mode::names:
      // An empty list of sources is accepted here; run_names then has no lines to write.
      return "";
    case Mode::compile_check:
      // Being in the given list is enough, since the loop above has already refused options with
      // an empty value.
      for (const char* needed : {"--settings", "--source", "--object", "--language"})
        if (std::find(given.begin(), given.end(), needed) == given.end())
          return std::string(needed) + " is missing";
      if (options->arguments.empty()) return "no compile command";
      return "";
    case Mode::clean:
    case Mode::list:
      if (options->arguments.empty())
        return std::string("no directory for ") + mode_name(options->mode);
      return "";
  }
  return "";
}

}  // namespace vorlixstep
