#include "export_line.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "patterns.h"
#include "rules.h"
#include "scan/scan.h"
#include "text.h"

namespace vorlix {
namespace {

constexpr std::array<std::string_view, 8> kKeywords = {"typedef", "enum",   "class", "struct",
                                                       "union",   "inline", "const", "template"};

// The marker alone on its line, or before a comment: the next line is the
// export.
bool exports_directive(std::string_view word2) {
  return word2.empty() || word2.substr(0, 2) == "/*" || word2.substr(0, 2) == "//";
}

bool starts_with_keyword(std::string_view word) {
  Match run = keyword_prefix(word);
  if (!run) return false;
  std::string_view prefix = word.substr(0, static_cast<std::size_t>(run.length));
  for (std::string_view keyword : kKeywords)
    if (prefix == keyword) return true;
  return false;
}

bool ends_declaration(const TextMarks& marks) {
  return marks.semicolon != TextMarks::kNone || marks.close_brace;
}

// Copies the declaration up to the line where its braces balance and that
// holds a ";" or "}"; lines read ahead are written exactly as read. Each
// line's bytes are looked at once, for its balance and its end marks.
void keyword_declaration(RunContext& run) {
  SourceLine& line = run.line;
  line.replace_word1("");
  TextMarks marks = marks_of(line.text());
  std::int64_t balance = marks.braces;
  while (balance != 0 || !ends_declaration(marks)) {
    run.header.write_line(line.text());
    if (!line.next()) return;
    find_marks(line.text(), &marks);
    balance += marks.braces;
  }
  run.header.write_line(line.text());
}

// The line after the marker, when it is a preprocessor directive.
void exported_directive(RunContext& run) {
  SourceLine& line = run.line;
  run.header.write_line("");
  if (!line.next()) return;
  std::string_view word1 = line.word(1);
  if (word1 == "#include") {
    std::string_view name = line.word(2);
    if (quoted_header(name)) {
      std::string symbol = strupper(substring(name, 2, static_cast<long>(name.size()) - 4));
      run.header.write_line("#ifndef ", symbol + "_H");
      run.header.write_line(line.text());
      run.header.write_line("#endif");
    } else {
      run.header.write_line(line.text());
    }
  } else if (word1.substr(0, 1) == "#") {
    run.header.write_line(line.text());
    while (ends_with(line.text(), '\\')) {
      line.next();  // at end of input the empty text ends the continuation
      run.header.write_line(line.text());
    }
  }
}

// A definition cut down to its declaration, behind "extern".
void extern_declaration(RunContext& run, std::string_view word2) {
  SourceLine& line = run.line;
  line.replace_word1(word2 == "extern" ? "" : "extern");
  TextMarks marks = marks_of(line.text());
  std::int64_t balance = marks.parens;
  while (balance != 0) {
    run.header.write_line(line.text());
    if (!line.next()) return;
    find_marks(line.text(), &marks);
    balance += marks.parens;
  }
  // The head is the text before its first "=".
  std::string_view text = line.text();
  std::string_view head = text.substr(0, marks.equal);
  if (marks.parens_before_equal != 0 || contains(head, "operator"))
    run.header.write_line(text, ";");
  else
    run.header.write_line(text.substr(0, std::min(marks.semicolon, marks.equal)), ";");
}

}  // namespace

bool copies_export_whole(std::string_view word2) {
  return starts_with_keyword(word2) || exports_directive(word2);
}

void export_line(RunContext& run) {
  SourceLine& line = run.line;
  run.header.write_line("");
  write_line_directive(run);
  std::string_view word2 = line.word(2);
  if (starts_with_keyword(word2))
    keyword_declaration(run);
  else if (exports_directive(word2))
    exported_directive(run);
  else
    extern_declaration(run, word2);
}

}  // namespace vorlix
