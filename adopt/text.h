// A file's bytes seen as lines: each line's text and its own line end, kept
// apart so that lines left alone are written back byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorlixadopt {

// A line: its text is [begin, end), its line end [end, next) ("\n", "\r\n"
// or nothing for a last line without one).
struct LineSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

class Text {
 public:
  Text() = default;
  explicit Text(std::string bytes);

  const std::string& bytes() const { return bytes_; }
  std::size_t line_count() const { return lines_.size(); }
  const LineSpan& span(std::size_t line) const { return lines_[line]; }
  // The text of a line without its line end.
  std::string_view line(std::size_t line) const;
  // The line (0-based) that holds the byte at offset.
  std::size_t line_of(std::size_t offset) const;
  // The line end new lines get: CR LF when most lines end in it, else LF.
  std::string_view line_end() const { return crlf_ ? "\r\n" : "\n"; }
  std::string_view slice(std::size_t begin, std::size_t end) const {
    return std::string_view(bytes_).substr(begin, end - begin);
  }

 private:
  std::string bytes_;
  std::vector<LineSpan> lines_;
  bool crlf_ = false;
};

// The lines of a text that uses LF alone (as the header written from it).
std::vector<std::string> split_lines(std::string_view text);

}  // namespace vorlixadopt
