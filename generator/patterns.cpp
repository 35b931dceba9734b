#include "patterns.h"

#include <cstring>

#include "ascii.h"

namespace vorlix {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

Match make(std::size_t offset, std::size_t length) {
  return Match{offset, static_cast<long>(length)};
}

}  // namespace

Match drive_prefix(std::string_view text) {
  if (text.size() >= 2 && is_ascii_letter(text[0]) && text[1] == ':') return make(0, 2);
  return {};
}

Match directory_prefix(std::string_view text) {
  std::size_t last = text.find_last_of("/\\");
  if (last == std::string_view::npos) return {};
  return make(0, last + 1);
}

Match extension(std::string_view text) {
  std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return {};
  return make(dot, text.size() - dot);
}

Match guard_base(std::string_view text) {
  // The leftmost start is the start of the first component that reaches a
  // full stop; the longest match ends at that component's last full stop.
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !is_separator(text[end])) ++end;
    std::string_view component = text.substr(start, end - start);
    std::size_t dot = component.rfind('.');
    if (dot != std::string_view::npos) return make(start, dot + 1);
    start = end + 1;
  }
  return {};
}

Match non_letter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!is_ascii_letter(text[i])) return make(i, 1);
  return {};
}

Match source_suffix(std::string_view text) {
  for (std::size_t i = text.find('.'); i != std::string_view::npos; i = text.find('.', i + 1)) {
    if (i + 1 >= text.size() || (text[i + 1] != 'c' && text[i + 1] != 'C')) continue;
    std::string_view rest = text.substr(i + 2, 2);
    return make(i, rest == "xx" || rest == "pp" ? 4 : 2);
  }
  return {};
}

Match keyword_prefix(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= 'a' && text[n] <= 'z') ++n;
  if (n == 0) return {};
  return make(0, n);
}

Match quoted_header(std::string_view text) {
  auto is_name_byte = [](char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '_'; };
  for (std::size_t q = text.find('"'); q != std::string_view::npos; q = text.find('"', q + 1)) {
    std::size_t first = q + 1;
    if (first >= text.size()) break;
    char c = text[first];
    if (!is_ascii_letter(c) && c != '_') continue;
    std::size_t run_end = first + 1;
    while (run_end < text.size() && is_name_byte(text[run_end])) ++run_end;
    // The closing quote cannot lie inside the name run, so the "any byte"
    // stands at most two bytes before the run's end; try the longest first.
    for (std::size_t back = 0; back <= 2; ++back) {
      if (run_end < first + 1 + back) break;
      std::size_t any = run_end - back;
      if (any + 2 < text.size() && (text[any + 1] == 'H' || text[any + 1] == 'h') &&
          text[any + 2] == '"')
        return make(q, any + 3 - q);
    }
  }
  return {};
}

}  // namespace vorlix
