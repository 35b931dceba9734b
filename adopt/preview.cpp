#include "preview.h"

#include <string_view>

namespace vorlixadopt {

namespace {

constexpr std::string_view kKeywords[] = {"typedef", "enum",   "class", "struct",
                                          "union",   "inline", "const", "template"};

std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::size_t begin = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
    if (at > begin) words.push_back(text.substr(begin, at - begin));
  }
  return words;
}

std::string_view word(const std::vector<std::string_view>& words, std::size_t k) {
  return k < words.size() ? words[k] : std::string_view();
}

// The words joined by single blanks, the first one replaced.
std::string rebuilt(const std::vector<std::string_view>& words, std::string_view first) {
  std::string text(first);
  for (std::size_t k = 1; k < words.size(); ++k) {
    text += ' ';
    text += words[k];
  }
  return text;
}

long balance(std::string_view text, char open, char close) {
  long count = 0;
  for (char c : text) count += (c == open) - (c == close);
  return count;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The first ".c", ".cpp", ".cxx" (either case of c) becomes ".h".
std::string with_header_suffix(std::string_view line) {
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    if (line[k] != '.' || (line[k + 1] != 'c' && line[k + 1] != 'C')) continue;
    std::size_t length = 2;
    std::string_view rest = line.substr(k + 2, 2);
    if (rest == "xx" || rest == "pp") length = 4;
    return std::string(line.substr(0, k)) + ".h" + std::string(line.substr(k + length));
  }
  return std::string(line);
}

class Model {
 public:
  explicit Model(const std::vector<std::string>& lines) : lines_(lines) {}

  HeaderPreview run() {
    comment_copy();
    while (next()) {
      std::vector<std::string_view> words = words_of(current_);
      if (word(words, 0) == "#ifndef" && word(words, 1) == "EXPORT") block();
      words = words_of(current_);
      if (word(words, 0) == "EXPORT") export_line(words);
    }
    return std::move(out_);
  }

 private:
  bool next() {
    if (at_ >= lines_.size()) {
      current_.clear();
      line_ = lines_.size();
      return false;
    }
    current_ = lines_[at_];
    // Reading drops CR before LF and every byte 26.
    if (!current_.empty() && current_.back() == '\r') current_.pop_back();
    std::erase(current_, '\x1a');
    line_ = at_++;
    return true;
  }

  void write(std::string text) {
    out_.lines.push_back(std::move(text));
    out_.from.push_back(line_);
  }

  void comment_copy() {
    bool ok = next();
    bool old_style = ok && current_.substr(0, 2) == "/*";
    while (ok && (old_style || contains(current_, "//"))) {
      write(with_header_suffix(current_));
      ++out_.comment_lines;
      if (contains(current_, "*/")) old_style = false;
      ok = next();
    }
    out_.consumed = ok ? line_ : lines_.size();
  }

  void block() {
    write("");
    write("");
    long depth = 1;
    while (depth > 0) {
      if (!next()) return;
      std::vector<std::string_view> words = words_of(current_);
      std::string_view first = word(words, 0);
      if (first.substr(0, 3) == "#if")
        ++depth;
      else if (first == "#endif")
        --depth;
      if (first == "EXPORT") current_ = rebuilt(words, "");
      if (depth > 0) write(current_);
    }
  }

  void export_line(const std::vector<std::string_view>& words) {
    write("");
    std::string_view second = word(words, 1);
    std::size_t run = 0;
    while (run < second.size() && second[run] >= 'a' && second[run] <= 'z') ++run;
    std::string_view prefix = second.substr(0, run);
    for (std::string_view keyword : kKeywords)
      if (run > 0 && prefix == keyword) return keyword_declaration(words);
    if (second.empty() || second.substr(0, 2) == "/*" || second.substr(0, 2) == "//")
      return directive();
    extern_declaration(words);
  }

  void keyword_declaration(const std::vector<std::string_view>& words) {
    long braces = balance(current_, '{', '}');
    std::string text = rebuilt(words, "");
    while (braces != 0 || (!contains(text, ";") && !contains(text, "}"))) {
      write(text);
      if (!next()) return;
      text = current_;
      braces += balance(text, '{', '}');
    }
    write(text);
  }

  void directive() {
    write("");
    if (!next()) return;
    std::vector<std::string_view> words = words_of(current_);
    std::string_view first = word(words, 0);
    if (first == "#include") {
      write(current_);
      return;
    }
    if (first.substr(0, 1) != "#") return;
    write(current_);
    while (!current_.empty() && current_.back() == '\\') {
      if (!next()) return;
      write(current_);
    }
  }

  void extern_declaration(const std::vector<std::string_view>& words) {
    std::string text = rebuilt(words, word(words, 1) == "extern" ? "" : "extern");
    long parens = balance(text, '(', ')');
    while (parens != 0) {
      write(text);
      if (!next()) return;
      text = current_;
      parens += balance(text, '(', ')');
    }
    std::string head = text.substr(0, text.find('='));
    if (balance(head, '(', ')') != 0 || contains(head, "operator")) {
      write(text + ";");
    } else {
      write(head.substr(0, head.find(';')) + ";");
    }
  }

  const std::vector<std::string>& lines_;
  std::size_t at_ = 0;
  std::size_t line_ = 0;
  std::string current_;
  HeaderPreview out_;
};

}  // namespace

HeaderPreview preview_header(const std::vector<std::string>& source_lines) {
  return Model(source_lines).run();
}

}  // namespace vorlixadopt
