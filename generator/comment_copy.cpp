#include "patterns.h"
#include "rules.h"
#include "text.h"

namespace vorlix {

void copy_leading_comment(RunContext& run) {
  SourceLine& line = run.line;
  if (!line.next()) return;
  bool old_style = line.text().substr(0, 2) == "/*";
  while (old_style || contains(line.text(), "//")) {
    // Names of source files in the comment become the header's names; the
    // line's text is replaced (and its words derived) also when none is found.
    std::string edited(line.text());
    first_substitution(source_suffix, ".h", &edited);
    line.replace_text(edited);
    run.header.write_line(line.text());
    if (contains(line.text(), "*/")) old_style = false;
    if (!line.next()) return;
  }
}

}  // namespace vorlix
