/*
 * Splits the bytes once into spans, each starting where the previous one's next ends, so that
 * later lookups slice or binary-search without rescanning.
 */
#include "text.h"

#include <algorithm>

namespace vorlixadopt {

Text::Text(std::string bytes) : bytes_(std::move(bytes)) {
  std::size_t crlf_ends = 0;
  std::size_t lf_ends = 0;
  std::size_t begin = 0;
  while (begin < bytes_.size()) {
    std::size_t lf = bytes_.find('\n', begin);
    LineSpan span;
    span.begin = begin;
    if (lf == std::string::npos) {
      span.end = span.next = bytes_.size();
    } else {
      // Without lf > begin, an empty line would look at the byte before its own start.
      bool cr = lf > begin && bytes_[lf - 1] == '\r';
      span.end = cr ? lf - 1 : lf;
      span.next = lf + 1;
      ++(cr ? crlf_ends : lf_ends);
    }
    lines_.push_back(span);
    begin = span.next;
  }
  crlf_ = crlf_ends > lf_ends;
}

std::string_view Text::line(std::size_t line) const {
  const LineSpan& s = lines_[line];
  return std::string_view(bytes_).substr(s.begin, s.end - s.begin);
}

std::size_t Text::line_of(std::size_t offset) const {
  auto after = std::upper_bound(lines_.begin(), lines_.end(), offset,
                                [](std::size_t o, const LineSpan& s) { return o < s.begin; });
  return after == lines_.begin() ? 0 : static_cast<std::size_t>(after - lines_.begin()) - 1;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t lf = text.find('\n');
    lines.emplace_back(text.substr(0, lf));
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

}  // namespace vorlixadopt
