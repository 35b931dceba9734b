// The naming rule every integration applies: the header name and guard
// symbol vorlix derives from a source, or why the source is refused. The
// names come from the generator's own functions; the refusals are the
// names vorlix would not give a header of their own, or that a build
// cannot pass on.
#pragma once

#include <string>
#include <string_view>

namespace vorlixstep {

// The reasons, one fixed text each (integrations that keep a copy of the
// rule use the same texts).
namespace refusal {
inline constexpr std::string_view kControl = "the file name holds a tab or a line end";
inline constexpr std::string_view kDash =
    "the file name begins with \"-\", which vorlix takes for an option or standard input";
inline constexpr std::string_view kEquals =
    "the file name holds \"=\", which makes vorlix read standard input";
inline constexpr std::string_view kQuote =
    "the file name holds '\"', which a #line directive cannot quote";
inline constexpr std::string_view kNoDot =
    "the file name holds no \".\", so vorlix gives it no header of its own";
inline constexpr std::string_view kLeadingDot =
    "the file name begins with \".\", so its header would be named \".h\"";
inline constexpr std::string_view kOwnHeader = "the file name is the name of its own header";
// With line directives, where the absolute path is the source argument:
inline constexpr std::string_view kDrive =
    "the file name begins with a drive letter and \":\", which vorlix reads differently in an "
    "absolute path";
inline constexpr std::string_view kPathCharacters =
    "a directory of the absolute path holds \"=\", '\"', a tab or a line end";
inline constexpr std::string_view kDottedDirectory =
    "a directory of the absolute path holds \".\", which vorlix would take the guard symbol from";
}  // namespace refusal

struct NameAnswer {
  std::string refusal;  // "" when the source is taken; else one of the texts above
  std::string header;
  std::string guard;
};

// The answer for a source whose file name vorlix is given (the last
// component of source).
NameAnswer answer_for_file_name(std::string_view source);

// The answer for a source whose absolute path vorlix is given (line
// directives); start makes a relative source absolute.
NameAnswer answer_for_absolute_path(std::string_view start, std::string_view source);

// One line of the --names output: "ok\tHEADER\tGUARD\n" or "refused\tREASON\n".
std::string names_line(const NameAnswer& answer);

struct StepOptions;

// --names: one line on standard output for each source; gives the status.
int run_names(const StepOptions& options);

}  // namespace vorlixstep
