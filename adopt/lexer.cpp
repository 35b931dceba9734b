/*
 * Splits source text into tokens in one forward pass over the bytes. run looks at the byte under
 * at_, hands over to the method for that kind of token, and that method moves at_ past the token
 * before add records it. A comment or raw string that never closes sets the problem, which ends
 * the loop and leaves the tokens found so far. Directives are kept as one token each, and
 * directive_name and directive_rest cut them apart later.
 */
#include "lexer.h"

namespace vorlixadopt {

bool is_identifier_start(char c) {
  // Bytes from 0x80 up count as letters, so a UTF-8 name stays one token. The cast is needed
  // because char may be signed, and such bytes would then compare as negative.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool is_identifier_char(char c) { return is_identifier_start(c) || (c >= '0' && c <= '9'); }

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r'; }

class Lexer {
 public:
  explicit Lexer(const Text& text) : text_(text), s_(text.bytes()) {}

  Tokens run() {
    while (!result_.problem) {
      skip_blanks_and_splices();
      if (at_ >= s_.size()) break;
      char c = s_[at_];
      if (c == '\n') {
        ++at_;
        // Together with the reset before other tokens, this lets a "#" open a directive only when
        // nothing but blanks and comments precede it on its line.
        line_start_ = true;
        continue;
      }
      if (c == '/' && peek(1) == '*') {
        block_comment();
        continue;  // a comment leaves a line's start as it was
      }
      if (c == '/' && peek(1) == '/') {
        line_comment();
        continue;
      }
      if (c == '#' && line_start_) {
        directive();
        continue;
      }
      line_start_ = false;
      if (is_identifier_start(c)) {
        identifier_or_prefixed_literal();
      } else if (is_digit(c) || (c == '.' && is_digit(peek(1)))) {
        number();
      } else if (c == '"' || c == '\'') {
        std::size_t begin = at_;
        quoted(c);
        add(TokenKind::literal, begin);
      } else {
        punctuator();
      }
    }
    // The result is moved out, so a Lexer serves for one run.
    return std::move(result_);
  }

 private:
  // Past the end this gives NUL, which matches none of the characters the callers compare it with,
  // so they need no bounds check.
  char peek(std::size_t ahead) const { return at_ + ahead < s_.size() ? s_[at_ + ahead] : '\0'; }

  // A backslash that ends a line joins it to the next.
  bool splice_at(std::size_t at) const {
    if (at >= s_.size() || s_[at] != '\\') return false;
    std::size_t next = at + 1;
    if (next < s_.size() && s_[next] == '\r') ++next;
    return next < s_.size() && s_[next] == '\n';
  }
  // Call this only where splice_at is true. With the backslash at 10, a CR at 11 and an LF at 12
  // it gives 13; without the CR it gives 12.
  std::size_t after_splice(std::size_t at) const { return s_[at + 1] == '\r' ? at + 3 : at + 2; }

  void skip_blanks_and_splices() {
    while (at_ < s_.size()) {
      if (is_blank(s_[at_])) {
        ++at_;
      } else if (splice_at(at_)) {
        at_ = after_splice(at_);
      } else {
        break;
      }
    }
  }

  // The token's end is taken from at_, so at_ must already stand behind the token when this is
  // called.
  void add(TokenKind kind, std::size_t begin) {
    Token token;
    token.kind = kind;
    token.begin = static_cast<std::uint32_t>(begin);
    token.end = static_cast<std::uint32_t>(at_);
    token.line = static_cast<std::uint32_t>(text_.line_of(begin));
    // The end offset is exclusive, so the last line is looked up at at_ - 1; a token that ends at
    // a line break would otherwise be placed on the next line.
    token.last_line = static_cast<std::uint32_t>(at_ > begin ? text_.line_of(at_ - 1) : token.line);
    result_.list.push_back(token);
  }

  void fail(std::size_t offset, std::string text) {
    result_.problem = Problem{text_.line_of(offset), std::move(text)};
  }

  // Skips a block comment from its "/*"; false when it never ends.
  bool skip_block_comment() {
    std::size_t close = s_.find("*/", at_ + 2);
    if (close == std::string::npos) {
      fail(at_, "this comment is never closed");
      return false;
    }
    at_ = close + 2;
    return true;
  }

  void block_comment() {
    std::size_t begin = at_;
    if (skip_block_comment()) add(TokenKind::comment, begin);
  }

  // To the end of the line; a backslash at its end carries the comment on.
  void skip_line_comment() {
    while (at_ < s_.size() && s_[at_] != '\n') {
      if (splice_at(at_))
        at_ = after_splice(at_);
      else
        ++at_;
    }
  }

  void line_comment() {
    std::size_t begin = at_;
    skip_line_comment();
    // The CR of a CRLF line end is kept out of the token, but at_ goes back behind it afterwards
    // so that the scan does not retreat.
    std::size_t end = at_;
    while (end > begin && s_[end - 1] == '\r') --end;
    std::size_t keep = at_;
    at_ = end;
    add(TokenKind::comment, begin);
    at_ = keep;
  }

  // A literal from its opening quote; one that does not close before the
  // line ends stops there (such text stands in skipped groups and #error).
  void quoted(char quote) {
    ++at_;
    while (at_ < s_.size()) {
      char c = s_[at_];
      if (c == quote) {
        ++at_;
        return;
      }
      if (c == '\n') return;
      if (c == '\\' && at_ + 1 < s_.size()) {
        // An escape is passed as a unit, so the quote in \" does not end the literal. A splice
        // takes two or three bytes, depending on a CR.
        at_ += splice_at(at_) ? after_splice(at_) - at_ : 2;
        continue;
      }
      ++at_;
    }
  }

  // R"delimiter( ... )delimiter", from its opening quote.
  void raw_string() {
    std::size_t open = s_.find('(', at_ + 1);
    std::size_t line_end = s_.find('\n', at_ + 1);
    // A delimiter has at most 16 characters. In R"ab(x)ab" the quote is at 1 and the parenthesis
    // at 4, so its length is 4 - 1 - 1 = 2. Without a usable opening the text is read as an
    // ordinary literal.
    if (open == std::string::npos || (line_end != std::string::npos && line_end < open) ||
        open - at_ - 1 > 16) {
      quoted('"');
      return;
    }
    // For the delimiter ab this builds )ab" and searches for it as a whole, so quotes, backslashes
    // and line breaks inside the raw string have no effect.
    std::string close(1, ')');
    close.append(s_, at_ + 1, open - at_ - 1);
    close += '"';
    std::size_t end = s_.find(close, open + 1);
    if (end == std::string::npos) {
      fail(at_, "this raw string literal is never closed");
      return;
    }
    at_ = end + close.size();
  }

  void identifier_or_prefixed_literal() {
    std::size_t begin = at_;
    while (at_ < s_.size() && is_identifier_char(s_[at_])) ++at_;
    // The whole word is read before it is compared, so a name that merely ends in L or R is not
    // taken for a prefix.
    std::string_view word = std::string_view(s_).substr(begin, at_ - begin);
    char next = at_ < s_.size() ? s_[at_] : '\0';
    bool prefix = word == "L" || word == "u" || word == "U" || word == "u8";
    bool raw = word == "R" || word == "LR" || word == "uR" || word == "UR" || word == "u8R";
    if (raw && next == '"') {
      raw_string();
      if (!result_.problem) add(TokenKind::literal, begin);
      return;
    }
    if (prefix && (next == '"' || next == '\'')) {
      quoted(next);
      add(TokenKind::literal, begin);
      return;
    }
    add(TokenKind::identifier, begin);
  }

  void number() {
    std::size_t begin = at_;
    while (at_ < s_.size()) {
      char c = s_[at_];
      // A sign belongs to the number only behind an exponent letter: 1e+5 and 0x1p-3 are one token
      // each, while 1+5 gives three.
      if ((c == '+' || c == '-') && at_ > begin) {
        char before = s_[at_ - 1];
        if (before == 'e' || before == 'E' || before == 'p' || before == 'P') {
          ++at_;
          continue;
        }
        break;
      }
      // The quote is a digit separator only when a digit or letter follows, as in 1'000.
      if (is_identifier_char(c) || c == '.' || (c == '\'' && is_identifier_char(peek(1))))
        ++at_;
      else
        break;
    }
    add(TokenKind::number, begin);
  }

  void punctuator() {
    // Shifts are not in the list, so ">>" arrives as two ">" tokens and "<<=" as "<" and "<=".
    // Code that matches angle brackets can count them singly.
    static constexpr std::string_view kLong[] = {
        "...", "::", "->", "&&", "||", "==", "!=", "<=", ">=", "++",
        "--",  "##", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="};
    std::size_t begin = at_;
    std::string_view rest = std::string_view(s_).substr(at_);
    for (std::string_view p : kLong) {
      if (rest.substr(0, p.size()) == p) {
        at_ += p.size();
        add(TokenKind::punctuator, begin);
        return;
      }
    }
    // A byte that nothing else claims becomes a one-byte token, so the main loop advances on
    // whatever input it meets.
    ++at_;
    add(TokenKind::punctuator, begin);
  }

  // A preprocessor line from its "#": continuations, comments and literals
  // in it belong to it.
  void directive() {
    std::size_t begin = at_;
    ++at_;
    // A block comment may carry the directive over several lines. Double-quoted text is skipped as
    // a unit so that "//" inside it does not start a comment; an apostrophe is passed as a plain
    // byte, so the one in "#error don't" opens nothing.
    while (at_ < s_.size() && s_[at_] != '\n') {
      char c = s_[at_];
      if (splice_at(at_)) {
        at_ = after_splice(at_);
      } else if (c == '/' && peek(1) == '*') {
        // On failure the problem is already set, and no token is added for the unfinished
        // directive.
        if (!skip_block_comment()) return;
      } else if (c == '/' && peek(1) == '/') {
        skip_line_comment();
      } else if (c == '"') {
        quoted(c);
      } else {
        ++at_;
      }
    }
    std::size_t keep = at_;
    while (at_ > begin && (s_[at_ - 1] == '\r')) --at_;
    add(TokenKind::directive, begin);
    at_ = keep;
  }

  const Text& text_;
  const std::string& s_;
  std::size_t at_ = 0;
  bool line_start_ = true;
  Tokens result_;
};

}  // namespace

Tokens lex(const Text& text) { return Lexer(text).run(); }

namespace {

// After the "#" and the blanks behind it: where the name begins.
std::size_t name_begin(std::string_view d) {
  // Starts at 1, behind the "#", so the token must be a directive.
  std::size_t at = 1;
  while (at < d.size() && (d[at] == ' ' || d[at] == '\t')) ++at;
  return at;
}

}  // namespace

std::string_view directive_name(const Text& text, const Token& token) {
  std::string_view d = spelling(text, token);
  std::size_t at = name_begin(d);
  std::size_t end = at;
  while (end < d.size() && is_identifier_char(d[end])) ++end;
  return d.substr(at, end - at);
}

// The blanks before the value stay in the result: "#define G 1" gives " G 1". Callers trim it
// themselves.
std::string_view directive_rest(const Text& text, const Token& token) {
  std::string_view d = spelling(text, token);
  std::size_t at = name_begin(d);
  while (at < d.size() && is_identifier_char(d[at])) ++at;
  return d.substr(at);
}

}  // namespace vorlixadopt
