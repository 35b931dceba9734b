#include "patterns.h"
#include "rules.h"
#include "text.h"

namespace vorlix {

void copy_leading_comment(RunContext& run) {
  SourceLine& line = run.line;
  if (!line.next()) return;
  bool old_style = line.text().substr(0, 2) == "/*";
  while (old_style || contains(line.text(), "//")) {
    // Names of source files in the comment become the header's names.
    std::string_view text = line.text();
    Match suffix = source_suffix(text);
    if (suffix) {
      std::string edited(text.substr(0, suffix.offset));
      edited += ".h";
      edited += text.substr(suffix.offset + static_cast<std::size_t>(suffix.length));
      line.replace_text(edited);
    } else {
      line.replace_text(text);
    }
    run.header.write_line(line.text());
    if (contains(line.text(), "*/")) old_style = false;
    if (!line.next()) return;
  }
}

}  // namespace vorlix
