/*
 * Turns header positions in compiler output into source positions: it scans the text for the
 * header directories and looks each line number up in a map made from the header's check copy. A
 * map is built when its header is first named, by walking header and copy side by side and
 * counting on from each #line directive. The maps last for one call, and one that came out empty
 * is kept too, so that header's files are not read again and its positions stay as they were.
 */
#include "header_lines.h"

#include <cstdint>
#include <map>
#include <optional>

#include "small_file.h"

namespace vorlixstep {

namespace {

constexpr std::string_view kLineDirective = "#line ";

// Where each line of a header (1, 2, ...) comes from: the file and line a
// #line directive of the copy gives, or no file.
struct SourceLine {
  std::string file;
  std::uint64_t line = 0;
};
using LineMap = std::vector<SourceLine>;

// The views point into text, which must outlive them. A final newline adds no empty line, and a CR
// at a line's end is dropped so that CRLF and LF texts compare equal.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// "#line N "FILE"" as (FILE, N).
std::optional<SourceLine> line_directive(std::string_view line) {
  if (!line.starts_with(kLineDirective)) return std::nullopt;
  std::size_t at = kLineDirective.size();
  std::uint64_t number = 0;
  std::size_t digits = 0;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at, ++digits)
    number = number * 10 + static_cast<std::uint64_t>(line[at] - '0');
  // The name runs from the first quote after the number to the last on the line, with no escapes
  // decoded. A lone quote makes close equal to open and is refused.
  std::size_t open = line.find('"', at);
  std::size_t close = line.rfind('"');
  if (digits == 0 || open == std::string_view::npos || close <= open) return std::nullopt;
  return SourceLine{std::string(line.substr(open + 1, close - open - 1)), number};
}

// The lines of header told by its copy, as far as the copy holds them.
LineMap line_map(const std::string& header, const std::string& copy) {
  std::string header_text, copy_text;
  LineMap map;
  if (read_small_file(header, &header_text) || read_small_file(copy, &copy_text)) return map;
  std::vector<std::string_view> real = lines_of(header_text);
  std::vector<std::string_view> copied = lines_of(copy_text);
  // The copy may begin with lines of its own, so the walk starts at the first one equal to the
  // header's first line; without one the map stays empty.
  std::size_t at = 0;
  while (at < copied.size() && (real.empty() || copied[at] != real[0])) ++at;
  SourceLine next;
  for (std::size_t line = 0; at < copied.size() && line < real.size(); ++at) {
    if (std::optional<SourceLine> directive = line_directive(copied[at])) {
      next = *directive;
      continue;
    }
    if (copied[at] != real[line]) break;
    map.push_back(next);
    ++line;
    if (next.line != 0) ++next.line;
  }
  return map;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string at_source_lines(std::string_view output, const std::vector<HeaderPlace>& places) {
  std::map<std::string, LineMap> maps;
  std::string told;
  std::size_t done = 0;
  for (;;) {
    // The next name of a header directory's file, of any place.
    std::size_t found = std::string_view::npos;
    const HeaderPlace* place = nullptr;
    // The earliest match wins; at the same offset, the place listed first.
    for (const HeaderPlace& candidate : places) {
      std::size_t at = output.find(candidate.header_directory + "/", done);
      if (at < found) {
        found = at;
        place = &candidate;
      }
    }
    if (place == nullptr) break;
    std::size_t name_start = found + place->header_directory.size() + 1;
    std::size_t colon = name_start;
    while (colon < output.size() && output[colon] != ':' && output[colon] != '/' &&
           output[colon] != ' ' && output[colon] != '\n')
      ++colon;
    std::size_t digits_end = colon + 1;
    while (digits_end < output.size() && is_digit(output[digits_end])) ++digits_end;
    // The size test comes first because colon may stand at the end of output. Without a name,
    // colon and digits, the text is copied through the directory and the search goes on behind it,
    // so the same match cannot come up again.
    if (colon >= output.size() || output[colon] != ':' || digits_end == colon + 1) {
      told.append(output.substr(done, name_start - done));
      done = name_start;
      continue;
    }
    std::string name(output.substr(name_start, colon - name_start));
    std::string header = place->header_directory + "/" + name;
    auto [entry, fresh] = maps.try_emplace(header);
    if (fresh) {
      std::string copy = place->check_directory + "/" + name + "/" + name;
      entry->second = line_map(header, copy);
      if (entry->second.empty())
        entry->second = line_map(header, place->check_directory + "/" + name + "/separate/" + name);
    }
    const LineMap& map = entry->second;
    // The line number, read no further than past the map's last line.
    std::size_t line = 0;
    // Stopping once line passes the map keeps a long number from overflowing: with 3 lines mapped,
    // 1234 is read as 12, already out of range.
    for (std::size_t i = colon + 1; i < digits_end && line <= map.size(); ++i)
      line = line * 10 + static_cast<std::size_t>(output[i] - '0');
    told.append(output.substr(done, found - done));
    if (line >= 1 && line <= map.size() && !map[line - 1].file.empty())
      told += map[line - 1].file + ":" + std::to_string(map[line - 1].line);
    else
      told.append(output.substr(found, digits_end - found));
    // What follows the number, such as a column, is copied unchanged with the next piece.
    done = digits_end;
  }
  told.append(output.substr(done));
  return told;
}

}  // namespace vorlixstep
