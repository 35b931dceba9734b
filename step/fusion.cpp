/*
 * Decides from text alone whether a module's check copy can be included in the module's own
 * compile, and builds the command for compiling the copy separately when it cannot.
 * unfusable_shape walks the source line by line through a small state machine, and
 * unfusable_command walks the words of the command. Both give "" for yes or the first reason found
 * against it. Nothing is preprocessed: directives and exports are recognized by the
 * blank-separated words of a line.
 */
#include "fusion.h"

#include <cstddef>

#include "export_line.h"

namespace vorlixstep {

namespace {

// The most lines of an exported head looked at for a default argument.
constexpr int kHeadLines = 64;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool is_identifier_byte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The words of a line, as the generator's line rules split them.
class Words {
 public:
  // Keeps a view, not a copy: the text behind line must outlive this object and the words it
  // gives.
  explicit Words(std::string_view line) : line_(line) {}
  // Word n (1 is the first), or "".
  std::string_view operator()(int n) const {
    // Each call scans from the start of the line. Past the last word, start stands at the end of
    // the line, and the result is an empty view.
    std::size_t at = 0;
    std::string_view word;
    for (int i = 0; i < n; ++i) {
      while (at < line_.size() && is_blank(line_[at])) ++at;
      std::size_t start = at;
      while (at < line_.size() && !is_blank(line_[at])) ++at;
      word = line_.substr(start, at - start);
    }
    return word;
  }

 private:
  std::string_view line_;
};

// True when the identifier EXPORT stands anywhere on the line.
bool names_export(std::string_view line) {
  constexpr std::string_view kExport = "EXPORT";
  for (std::size_t at = line.find(kExport); at != std::string_view::npos;
       at = line.find(kExport, at + 1)) {
    std::size_t end = at + kExport.size();
    // The bytes on both sides must not belong to an identifier, so "MY_EXPORT" and "EXPORTS" do
    // not count.
    if ((at == 0 || !is_identifier_byte(line[at - 1])) &&
        (end == line.size() || !is_identifier_byte(line[end])))
      return true;
  }
  return false;
}

// The source's lines, one at a time.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool next(std::string_view* line) {
    if (at_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) end = text_.size();
    *line = text_.substr(at_, end - at_);
    // Steps over the '\n'. A line end at the very end of the text therefore gives no extra empty
    // line, and a last line without one is still given.
    at_ = end + 1;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// A default argument in the exported head that starts at line: a "=" inside
// its parentheses, up to where they balance.
bool default_argument(std::string_view line, Lines lines) {
  int depth = 0;
  bool opened = false;
  for (int count = 0; count < kHeadLines; ++count) {
    for (char c : line) {
      if (c == '(') {
        ++depth;
        opened = true;
      } else if (c == ')') {
        --depth;
      } else if (c == '=' && depth > 0) {
        return true;
      } else if ((c == '{' || c == ';') && depth == 0) {
        return false;
      }
    }
    // Looked at only at the end of a line, so a head whose parentheses span several lines is
    // followed until they close.
    if (opened && depth <= 0) return false;
    if (!lines.next(&line)) return false;
  }
  return false;
}

// True for a blank line too. *in_comment carries an open block comment from one line to the next,
// so the caller must pass the same flag for successive lines.
bool comment_line(std::string_view line, bool* in_comment) {
  std::size_t at = 0;
  while (at < line.size() && is_blank(line[at])) ++at;
  std::string_view rest = line.substr(at);
  if (*in_comment) {
    *in_comment = rest.find("*/") == std::string_view::npos;
    return true;
  }
  if (rest.empty() || rest.starts_with("//")) return true;
  if (rest.starts_with("/*")) {
    *in_comment = rest.find("*/", 2) == std::string_view::npos;
    return true;
  }
  return false;
}

bool is_block_start(const Words& words) { return words(1) == "#ifndef" && words(2) == "EXPORT"; }

// A definition with a value, such as "#define EXPORT inline", does not count, as its third word is
// not empty.
bool is_export_definition(const Words& words) {
  return words(1) == "#define" && words(2) == "EXPORT" && words(3).empty();
}

}  // namespace

std::string unfusable_shape(std::string_view source, bool cplusplus) {
  // The state only moves on: comments and export blocks may alternate, and a bare "#define EXPORT"
  // leads to exports, which is never left. A block without its "#endif" keeps the state at
  // in_block, so the source is refused at the end.
  enum class State { before_blocks, in_block, between_blocks, exports };
  State state = State::before_blocks;
  bool in_comment = false;
  int depth = 0;
  Lines lines(source);
  std::string_view line;
  while (lines.next(&line)) {
    Words words(line);
    switch (state) {
      case State::before_blocks:
      case State::between_blocks:
        if (comment_line(line, &in_comment)) break;
        if (is_block_start(words)) {
          state = State::in_block;
          depth = 1;
        } else if (is_export_definition(words)) {
          state = State::exports;
        } else {
          return "a line that is no export block comes before \"#define EXPORT\"";
        }
        break;
      case State::in_block:
        // The prefix covers "#if", "#ifdef" and "#ifndef". A nested "#ifdef" raises depth from 1
        // to 2, so its "#endif" leaves 1 and only the next one closes the block.
        if (words(1).starts_with("#if"))
          ++depth;
        else if (words(1) == "#endif" && --depth == 0)
          state = State::between_blocks;
        break;
      case State::exports:
        if (words(1).starts_with("#") && names_export(line))
          return "a directive after \"#define EXPORT\" names EXPORT";
        if (words(1) != "EXPORT") break;
        if (vorlix::copies_export_whole(words(2)))
          return "an export is copied into the header whole";
        // The head would take the brace along, and a compiler that reads
        // on inside the body names no line of the export (a separate
        // compile of the copy names it).
        if (line.find('{') != std::string_view::npos) return "an export's line holds a brace";
        // In C++ the head in the copy and the definition below it would both give the default
        // argument in one compile, which the language forbids. C has no default arguments.
        if (cplusplus && default_argument(line, lines))
          return "an exported head gives a default argument";
        break;
    }
  }
  if (state != State::exports) return "there is no \"#define EXPORT\" after the export blocks";
  return "";
}

std::string unfusable_command(const std::vector<std::string>& command,
                              std::string_view compiler_id) {
  bool gnu = compiler_id == "GNU";
  bool clang = compiler_id == "Clang" || compiler_id == "AppleClang";
  if (!gnu && !clang) return "the compiler is neither GCC nor Clang";
  bool lto = false;
  bool debug = false;
  bool dwarf_4 = false;
  for (const std::string& word : command) {
    std::string_view w = word;
    if (w.starts_with("-include") || w == "-imacros" || w == "--include")
      return "the compile includes a file of its own first (" + word + ")";
    // The last of these options wins, as in the compiler: "-flto -fno-lto" leaves lto false.
    if (w == "-flto" || w.starts_with("-flto=")) lto = true;
    if (w == "-fno-lto") lto = false;
    if (gnu && (w == "-g3" || w == "-ggdb3" || w == "-gstabs3" || w == "-gxcoff3" || w == "-gvms3"))
      return "GCC's macro debug information (" + word + ") names the included copy";
    if (w.starts_with("-g") && !w.starts_with("-gno-")) {
      if (w == "-g0") {
        debug = false;
      } else if (w.starts_with("-gdwarf-")) {
        debug = true;
        // "-gdwarf-4" has 9 bytes with the version at index 8. A plain "-g" leaves dwarf_4 as it
        // is, so "-gdwarf-4 -g" still counts as version 4, while "-g" alone is treated as DWARF 5.
        dwarf_4 = w.size() == 9 && w[8] >= '2' && w[8] <= '4';
      } else if (!w.starts_with("-gcolumn") && !w.starts_with("-gsplit")) {
        debug = true;
      }
    }
  }
  if (gnu && lto) return "GCC's LTO objects name the included copy";
  if (clang && debug && !dwarf_4)
    return "Clang's DWARF 5 line table drops its checksums for a file named by #line";
  return "";
}

// Keeps the module's command as far as it applies to the copy. With language "CXX", "g++ -MD -MF
// a.d -O2 -o a.o -c a.cpp" becomes "g++ -O2 -o CHECK_OBJECT", then the options, then "-x c++ -c
// COPY".
std::vector<std::string> separate_check_command(const std::vector<std::string>& command,
                                                const std::string& source,
                                                const std::string& object, const std::string& copy,
                                                const std::string& check_object,
                                                std::string_view language,
                                                const std::vector<std::string>& options) {
  std::vector<std::string> check;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const std::string& word = command[i];
    bool has_value = i + 1 < command.size();
    // Dependency options go, since the check would otherwise write over the module's own depfile.
    // Those with a value take it along, or it would be left behind as an input file.
    if (word == "-MD" || word == "-MMD" || word == "-MP") continue;
    if (has_value && (word == "-MT" || word == "-MQ" || word == "-MF" || word == "-include" ||
                      word == "-imacros" || word == "-include-pch")) {
      ++i;
      continue;
    }
    if (word == "-Winvalid-pch") continue;
    // Replaced only when the next word is the module's object, so that the check never writes to
    // that object.
    if (has_value && word == "-o" && command[i + 1] == object) {
      check.push_back("-o");
      check.push_back(check_object);
      ++i;
      continue;
    }
    if (has_value && word == "-c" && command[i + 1] == source) {
      ++i;
      continue;
    }
    check.push_back(word);
  }
  check.insert(check.end(), options.begin(), options.end());
  // Must come before the copy, as -x applies to the files after it. Without it, a compiler that
  // goes by a header's file name would make a precompiled header instead of an object.
  check.push_back("-x");
  check.push_back(language == "C" ? "c" : "c++");
  check.push_back("-c");
  check.push_back(copy);
  return check;
}

}  // namespace vorlixstep
