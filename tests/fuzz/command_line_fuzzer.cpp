// libFuzzer entry: any bytes as a command line for both splitters (the
// generator's, with patterns matched against a fixed directory, and
// vorlixsync's). Besides never crashing, each splitter must give back the
// same words when they are joined again: for the generator's splitter
// quoted by its rules, for vorlixsync's by the generator's own join, as
// the generator starts the tool.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../../generator/command_line.h"
#include "../../generator/shell.h"
#include "../../update/command_line.h"

namespace {

// The current directory holds these names; other directories do not exist.
int list_directory(const std::string& directory, std::vector<std::string>* names) {
  if (!directory.empty() && directory != "sub/") return 2;
  *names = {"a.c", "b.c", "ab", "x[y", "-x", ".hidden", "a b", "q\"t", "s'q", "*", ""};
  return 0;
}

// The generator's rules: single quotes protect every byte but a single
// quote, which goes in double quotes.
std::string quote_for_generator(const std::string& word) {
  std::string out;
  std::string plain;
  auto flush_plain = [&] {
    if (!plain.empty()) out += "'" + plain + "'";
    plain.clear();
  };
  for (char c : word) {
    if (c == '\'') {
      flush_plain();
      out += "\"'\"";
    } else {
      plain += c;
    }
  }
  flush_plain();
  return out.empty() ? "''" : out;
}

std::string join_for_generator(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += quote_for_generator(word);
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> words = vorlix::split_command_line(line, list_directory);
  std::string quoted = join_for_generator(words);
  if (vorlix::split_command_line(quoted, list_directory) != words) abort();

  std::vector<std::string> tool_words = vorlixsync::split_command_line(line);
  // What the generator joins for the tool, the tool's splitter must read back.
  std::string tool_quoted = vorlix::join_command_line(tool_words);
  if (vorlixsync::split_command_line(tool_quoted) != tool_words) abort();
  return 0;
}
