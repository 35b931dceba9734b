// One declaration or function head, read for what adoption needs: what it
// declares and under which name, how it is spelled, and its type as a
// sequence of tokens with the names of parameters dropped, for comparing a
// header's declaration with the source's definition.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lexer.h"
#include "text.h"

namespace vorlixadopt {

enum class Language : std::uint8_t { c, cxx };

enum class DeclarationKind : std::uint8_t { function, variable, other };

struct Declaration {
  DeclarationKind kind = DeclarationKind::other;
  // The code tokens read (indices into the file's tokens); the positions
  // below index this list, kNone when absent.
  std::vector<std::uint32_t> tokens;
  std::uint32_t name_first = ~0u;
  std::uint32_t name_last = ~0u;
  std::uint32_t params_open = ~0u;
  std::uint32_t params_close = ~0u;
  std::uint32_t declarator_end = ~0u;  // after the declarator and what trails it
  // A leading const and the end of the type it qualifies ("const char *":
  // the const and the position after "char").
  bool leading_const = false;
  std::uint32_t const_type_end = ~0u;
  bool is_extern = false;
  bool is_static = false;
  bool is_inline = false;
  bool is_typedef = false;
  bool is_template = false;
  bool is_friend = false;
  bool is_constexpr = false;
  bool has_initializer = false;
  bool several = false;                // more than one declarator
  bool default_arguments = false;      // "int b = 2" among the parameters
  bool qualified = false;              // a::f
  bool type_body = false;              // a struct, union or enum defined in it
  std::string linkage;                 // "C" of an extern "C" before it
  std::string decoration;              // the first macro or attribute among its specifiers
  std::string name;                    // f, operator==
  std::string qualifier;               // a::b of a::b::f
  std::vector<std::string> signature;  // the name as "@"
};

// Reads the code tokens in [first, end) of a file.
Declaration analyse_declaration(const Text& text, const std::vector<Token>& tokens,
                                std::uint32_t first, std::uint32_t end, Language language);

enum class Agreement : std::uint8_t {
  same,
  undecided,    // they differ through a name that may be a typedef or macro
  bounds,       // only in an array's bound
  contradicts,  // they differ in keywords or punctuation alone
};

Agreement compare_signatures(const std::vector<std::string>& declared,
                             const std::vector<std::string>& defined);

// A signature as a reader writes it, with name for "@".
std::string show_signature(const std::vector<std::string>& signature, const std::string& name);

}  // namespace vorlixadopt
