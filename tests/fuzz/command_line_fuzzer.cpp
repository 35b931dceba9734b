// libFuzzer entry: any bytes as a command line for both splitters (the
// generator's, with patterns matched against a fixed directory, and
// vorlixsync's). Besides never crashing, each splitter must give back the
// same words when they are quoted by its rules and split again.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../../generator/command_line.h"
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

// vorlixsync's rules: double quotes, \" for a quote; a backslash directly
// before the closing quote would take it, so trailing ones stand outside.
std::string quote_for_tool(const std::string& word) {
  std::size_t body = word.size();
  while (body > 0 && word[body - 1] == '\\') --body;
  std::string out = "\"";
  for (std::size_t i = 0; i < body; ++i) {
    if (word[i] == '"') out += '\\';
    out += word[i];
  }
  out += '"';
  out += word.substr(body);
  return out;
}

template <typename Quote>
std::string join(const std::vector<std::string>& words, Quote quote) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += quote(word);
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> words = vorlix::split_command_line(line, list_directory);
  std::string quoted = join(words, quote_for_generator);
  if (vorlix::split_command_line(quoted, list_directory) != words) abort();

  std::vector<std::string> tool_words = vorlixsync::split_command_line(line);
  std::string tool_quoted = join(tool_words, quote_for_tool);
  if (vorlixsync::split_command_line(tool_quoted) != tool_words) abort();
  return 0;
}
