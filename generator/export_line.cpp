#include <array>

#include "patterns.h"
#include "rules.h"
#include "text.h"

namespace vorlix {
namespace {

constexpr std::array<std::string_view, 8> kKeywords = {"typedef", "enum",   "class", "struct",
                                                       "union",   "inline", "const", "template"};

bool starts_with_keyword(std::string_view word) {
  Match run = keyword_prefix(word);
  if (!run) return false;
  std::string_view prefix = word.substr(0, static_cast<std::size_t>(run.length));
  for (std::string_view keyword : kKeywords)
    if (prefix == keyword) return true;
  return false;
}

// Copies the declaration up to the line where its braces balance and that
// holds a ";" or "}"; lines read ahead are written exactly as read.
void keyword_declaration(RunContext& run) {
  SourceLine& line = run.line;
  long balance = bracecount(line.text(), '{', '}');
  line.replace_word1("");
  while (balance != 0 || (!contains(line.text(), ";") && !contains(line.text(), "}"))) {
    run.header.write_line(line.text());
    if (!line.next()) return;
    balance += bracecount(line.text(), '{', '}');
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
void extern_declaration(RunContext& run) {
  SourceLine& line = run.line;
  line.replace_word1(line.word(2) == "extern" ? "" : "extern");
  long balance = bracecount(line.text(), '(', ')');
  while (balance != 0) {
    run.header.write_line(line.text());
    if (!line.next()) return;
    balance += bracecount(line.text(), '(', ')');
  }
  std::string_view head = first_piece(line.text(), '=');
  if (bracecount(head, '(', ')') != 0 || contains(head, "operator"))
    run.header.write_line(line.text(), ";");
  else
    run.header.write_line(first_piece(head, ';'), ";");
}

}  // namespace

void export_line(RunContext& run) {
  SourceLine& line = run.line;
  if (line.word(1) != "EXPORT") return;
  run.header.write_line("");
  write_line_directive(run);
  std::string_view word2 = line.word(2);
  if (starts_with_keyword(word2))
    keyword_declaration(run);
  else if (word2.empty() || word2.substr(0, 2) == "/*" || word2.substr(0, 2) == "//")
    exported_directive(run);
  else
    extern_declaration(run);
}

}  // namespace vorlix
