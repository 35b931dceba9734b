// The top level of a C or C++ file: preprocessor lines, comments,
// declarations, function definitions, and the namespaces and extern "C"
// blocks around them, with the conditionals each stands under.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lexer.h"
#include "text.h"

namespace vorlixadopt {

inline constexpr std::uint32_t kNone = 0xffffffffu;
// The condition of an item whose #if stands inside a declaration.
inline constexpr std::int32_t kInnerCondition = -2;

enum class ItemKind : std::uint8_t {
  directive,
  comment,
  declaration,  // up to its ";"
  definition,   // a function head and its body
  scope_open,   // "namespace x {", "extern "C" {"
  scope_close,  // the "}" of one
};

enum class ScopeKind : std::uint8_t { none, name_space, linkage };

struct Item {
  ItemKind kind = ItemKind::directive;
  std::uint32_t first = kNone;  // tokens, inclusive
  std::uint32_t last = kNone;
  std::uint32_t body = kNone;  // a definition's "{"
  ScopeKind scope = ScopeKind::none;
  std::string scope_name;       // namespace: "a::b" ("" unnamed); linkage: "C"
  std::int32_t parent = -1;     // the innermost scope_open around it
  std::int32_t condition = -1;  // the innermost #if, #ifdef or #ifndef around it
  std::int32_t partner = -1;    // #if and its #endif, scope_open and its scope_close
  bool split = false;           // a preprocessor line stands among its tokens
  bool old_style = false;       // parameters declared between the list and the body
  bool unterminated = false;    // the file ends before its ";"
};

struct Structure {
  std::vector<Item> items;
  std::optional<Problem> problem;
};

Structure parse_structure(const Text& text, const std::vector<Token>& tokens);

// What a conditional directive does to the nesting.
enum class ConditionalRole : std::uint8_t { none, open, middle, close };
ConditionalRole conditional_role(std::string_view directive_name);

}  // namespace vorlixadopt
