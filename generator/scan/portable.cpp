// The portable variant: one byte at a time, on every processor.
#include "scan/per_line.h"
#include "scan/variants.h"

namespace vorlix::scan {

// Scans one byte at a time to gather a text's marks, pass over quiet 64-byte blocks and find
// special bytes. The table at the end offers these loops through the common interface. Vector
// variants also hand short texts or leftover tails to this code, so the results must agree.
void add_marks_bytewise(std::string_view text, TextMarks* marks) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '{':
        ++marks->braces;
        break;
      case '}':
        --marks->braces;
        marks->close_brace = true;
        break;
      case '(':
        ++marks->parens;
        break;
      case ')':
        --marks->parens;
        break;
      case '=':
        if (marks->equal == TextMarks::kNone) {
          marks->equal = i;
          // For "f(a=b)" equal is 3 and this is 1, although parens ends at 0.
          marks->parens_before_equal = marks->parens;
        }
        break;
      case ';':
        if (marks->semicolon == TextMarks::kNone) marks->semicolon = i;
        break;
      default:
        break;
    }
  }
}

namespace {

// The loop for a lead of Words trigger words.
struct QuietWords {
  template <std::size_t Words>
  static std::size_t run(const char* data, std::size_t at, std::size_t limit, const LeadBytes& lead,
                         std::size_t* line_ends) {
    for (; at + 64 <= limit; at += 64) {
      ByteMasks masks = portable::classify_64<Words>(data + at, lead);
      // The block that stops the loop is not counted: at still points to its start.
      if (masks.leads != 0 || masks.line_ends == 0) break;
      *line_ends += count_bits(masks.line_ends);
    }
    return at;
  }
};

std::size_t find_special_byte(const char* data, std::size_t size) {
  for (std::size_t at = 0; at < size; ++at)
    if (data[at] == '\r' || data[at] == 26 || data[at] == 0) return at;
  // Returning size for "none" lets a vector variant simply add its tail's offset.
  return size;
}

void add_marks(const char* data, std::size_t size, TextMarks* marks) {
  add_marks_bytewise(std::string_view(data, size), marks);
}

}  // namespace

const Loops kPortableLoops{"portable", skip_quiet_words_by_count<QuietWords>, find_special_byte,
                           add_marks};

}  // namespace vorlix::scan
