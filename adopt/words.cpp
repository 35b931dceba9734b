/*
 * Sorts words into roles by looking them up in fixed tables, and judges from a list of words
 * whether it heads a function definition. The tables hold whole spellings and are compared
 * exactly, letter case included. The head check builds on the attribute table and on the bracket
 * matcher, which lets it pass over everything inside parentheses and square brackets, so that only
 * words at the outer level decide.
 */
#include "words.h"

#include <algorithm>
#include <iterator>

#include "lexer.h"

namespace vorlixadopt {

namespace {

template <std::size_t N>
bool among(const std::string_view (&set)[N], std::string_view word) {
  return std::find(std::begin(set), std::end(set), word) != std::end(set);
}

constexpr std::string_view kTypeKeywords[] = {
    "void",     "char",     "short",    "int",        "long",     "float",       "double",
    "signed",   "unsigned", "_Bool",    "bool",       "wchar_t",  "char8_t",     "char16_t",
    "char32_t", "_Complex", "__int128", "__signed__", "__signed", "__unsigned__"};

constexpr std::string_view kQualifiers[] = {"const",        "volatile", "restrict",    "__restrict",
                                            "__restrict__", "__const",  "__volatile__"};

constexpr std::string_view kStorage[] = {
    "static",    "extern",       "inline",        "__inline", "__inline__", "register",
    "typedef",   "thread_local", "_Thread_local", "__thread", "constexpr",  "consteval",
    "constinit", "virtual",      "explicit",      "mutable",  "_Noreturn",  "friend"};

// Holds just the words missing from the type, qualifier and storage tables; is_keyword joins all
// four, so a word added to one of those needs no second entry here.
constexpr std::string_view kKeywords[] = {"alignas",
                                          "alignof",
                                          "asm",
                                          "auto",
                                          "break",
                                          "case",
                                          "catch",
                                          "class",
                                          "const_cast",
                                          "continue",
                                          "decltype",
                                          "default",
                                          "delete",
                                          "do",
                                          "dynamic_cast",
                                          "else",
                                          "enum",
                                          "export",
                                          "false",
                                          "for",
                                          "goto",
                                          "if",
                                          "namespace",
                                          "new",
                                          "noexcept",
                                          "nullptr",
                                          "operator",
                                          "private",
                                          "protected",
                                          "public",
                                          "reinterpret_cast",
                                          "requires",
                                          "return",
                                          "sizeof",
                                          "static_assert",
                                          "static_cast",
                                          "struct",
                                          "switch",
                                          "template",
                                          "this",
                                          "throw",
                                          "true",
                                          "try",
                                          "typeid",
                                          "typename",
                                          "union",
                                          "using",
                                          "while",
                                          "_Alignas",
                                          "_Alignof",
                                          "_Atomic",
                                          "_Generic",
                                          "_Imaginary",
                                          "_Static_assert",
                                          "co_await",
                                          "co_return",
                                          "co_yield",
                                          "concept"};

constexpr std::string_view kAttributeWords[] = {"__attribute__", "__attribute", "__declspec",
                                                "alignas", "_Alignas"};

}  // namespace

// Looks at the first character alone, so keywords such as "operator" or "int" pass too; callers
// that need a plain name must rule them out themselves.
bool is_identifier_word(std::string_view word) {
  return !word.empty() && is_identifier_start(word[0]);
}

bool is_type_keyword(std::string_view word) { return among(kTypeKeywords, word); }
bool is_qualifier(std::string_view word) { return among(kQualifiers, word); }
bool is_storage_word(std::string_view word) { return among(kStorage, word); }
bool is_tag_keyword(std::string_view word) {
  return word == "struct" || word == "union" || word == "enum" || word == "class";
}
bool is_attribute_word(std::string_view word) { return among(kAttributeWords, word); }

bool is_keyword(std::string_view word) {
  return is_type_keyword(word) || is_qualifier(word) || is_storage_word(word) ||
         among(kKeywords, word);
}

// Counts only the bracket kind found at open and ignores the others, so the words must be properly
// nested for the result to mean anything. For "( a ( b ) )" with open 0, depth goes 1, 2, 1, 0 and
// the result is 5. open must be a valid index, since words[open] is read unchecked.
std::size_t matching(const std::vector<std::string_view>& words, std::size_t open) {
  std::string_view o = words[open];
  std::string_view c = o == "(" ? ")" : o == "[" ? "]" : o == "{" ? "}" : ">";
  int depth = 0;
  for (std::size_t k = open; k < words.size(); ++k) {
    if (words[k] == o) ++depth;
    // The && matters: depth drops only when the word is a closing bracket.
    if (words[k] == c && --depth == 0) return k;
  }
  return words.size();
}

// Walks the outer level of the head and answers true once some "(" there can start a parameter
// list, unless an outer "=" turns up. "int f ( int a )" passes because "(" follows a name; "struct
// S" has no parenthesis and fails.
bool looks_like_function_head(const std::vector<std::string_view>& head) {
  if (head.empty() || head[0] == "typedef") return false;
  bool parameters = false;
  for (std::size_t k = 0; k < head.size(); ++k) {
    std::string_view w = head[k];
    // An outer "=" means an initializer, as in "int a [ ] =", except right after "operator", where
    // it is part of the function's name. Default arguments don't reach this test because their
    // parentheses are jumped over.
    if (w == "=" && !(k > 0 && head[k - 1] == "operator")) return false;
    if (w == "(") {
      // Parentheses after these words hold an argument, not parameters; otherwise "struct alignas
      // ( 8 ) S" would count as a function head.
      bool attribute = k > 0 && (is_attribute_word(head[k - 1]) || head[k - 1] == "decltype" ||
                                 head[k - 1] == "noexcept" || head[k - 1] == "throw" ||
                                 head[k - 1] == "asm" || head[k - 1] == "__asm__");
      // ")" before "(" covers "( * f ( int ) ) ( char )", ">" covers template arguments, and the
      // word two back covers operator symbols: in "operator + (" the "+" is no identifier.
      if (!attribute && k > 0 &&
          (is_identifier_word(head[k - 1]) || head[k - 1] == ")" || head[k - 1] == ">" ||
           (k > 1 && head[k - 2] == "operator")))
        parameters = true;
      // Continues behind the closing bracket. When none matches, k becomes head.size() and the
      // loop ends, keeping what was found so far.
      k = matching(head, k);
    } else if (w == "[") {
      k = matching(head, k);
    }
  }
  return parameters;
}

}  // namespace vorlixadopt
