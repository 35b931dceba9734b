// C and C++ source text as tokens: enough of the language to follow its
// structure (comments, literals, preprocessor lines), not to compile it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text.h"

namespace vorlixadopt {

enum class TokenKind : std::uint8_t {
  identifier,  // also keywords
  number,
  literal,  // a string or character literal
  punctuator,
  comment,
  directive,  // a whole preprocessor line, continuations included
};

struct Token {
  TokenKind kind;
  std::uint32_t begin;      // byte offset
  std::uint32_t end;        // byte offset after the token
  std::uint32_t line;       // 0-based line of begin
  std::uint32_t last_line;  // 0-based line of the last byte
};

// Something in a file that cannot be followed, at a 0-based line.
struct Problem {
  std::size_t line = 0;
  std::string text;
};

struct Tokens {
  std::vector<Token> list;
  std::optional<Problem> problem;
};

Tokens lex(const Text& text);

inline std::string_view spelling(const Text& text, const Token& token) {
  return text.slice(token.begin, token.end);
}

// The name of a directive ("include", "if", ...; "" for a null directive).
std::string_view directive_name(const Text& text, const Token& token);
// What follows the name, to the end of the directive.
std::string_view directive_rest(const Text& text, const Token& token);

bool is_identifier_start(char c);
bool is_identifier_char(char c);

}  // namespace vorlixadopt
