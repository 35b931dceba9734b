#include "patterns.h"
#include "rules.h"
#include "text.h"

namespace vorlix {
namespace {

// A line the copy takes or drops that a line rule would have acted on. Its
// words are looked at without the word limit, which only a rule applies.
void note_if_trapped(RunContext& run, TrapReason reason) {
  if (run.trapped == nullptr) return;
  auto word = [&run](std::size_t n) { return run.line.peek_word(n); };
  for (const LineRule& rule : kLineRules) {
    if (acts_on(rule, word)) {
      run.trapped->push_back({run.line.number(), reason});
      return;
    }
  }
}

}  // namespace

void copy_leading_comment(RunContext& run) {
  SourceLine& line = run.line;
  if (!line.next()) return;
  bool old_style = line.text().substr(0, 2) == "/*";
  bool copied = false;
  while (old_style || contains(line.text(), "//")) {
    // Inside a block comment a line is a comment to the compiler too.
    if (!old_style) note_if_trapped(run, TrapReason::copied_as_comment);
    // Names of source files in the comment become the header's names; the
    // line's text is replaced (and its words derived) also when none is found.
    std::string edited(line.text());
    first_substitution(source_suffix, ".h", &edited);
    line.replace_text(edited);
    run.header.write_line(line.text());
    if (contains(line.text(), "*/")) old_style = false;
    copied = true;
    if (!line.next()) return;
  }
  // The line that ends the copy is dropped.
  note_if_trapped(run,
                  copied ? TrapReason::line_after_comment_skipped : TrapReason::first_line_skipped);
}

}  // namespace vorlix
