#include "command_line.h"

namespace vorlixsync {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> split_command_line(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at == line.size()) return words;
    std::string word;
    bool quoted = false;
    // A word ends at a blank outside quotes; "" alone still makes a word.
    while (at < line.size() && (quoted || !is_blank(line[at]))) {
      char c = line[at];
      if (c == '\\' && at + 1 < line.size() && line[at + 1] == '"') {
        word += '"';
        at += 2;
      } else if (c == '"') {
        quoted = !quoted;
        ++at;
      } else {
        word += c;
        ++at;
      }
    }
    words.push_back(std::move(word));
  }
}

}  // namespace vorlixsync
