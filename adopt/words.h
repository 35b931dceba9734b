// What the words of C and C++ declarations are: keywords by their role,
// and the shape of a function head.
#pragma once

#include <string_view>
#include <vector>

namespace vorlixadopt {

bool is_identifier_word(std::string_view word);
// A keyword of C or C++.
bool is_keyword(std::string_view word);
// void, char, int, long, unsigned, bool, ...
bool is_type_keyword(std::string_view word);
// const, volatile, restrict and their compiler spellings.
bool is_qualifier(std::string_view word);
// static, extern, inline, typedef, register, ...
bool is_storage_word(std::string_view word);
// struct, union, enum, class.
bool is_tag_keyword(std::string_view word);
// __attribute__, __declspec, alignas: followed by a parenthesised argument.
bool is_attribute_word(std::string_view word);
// A name that only compiler extensions use (two underscores first).
inline bool is_extension_word(std::string_view word) { return word.substr(0, 2) == "__"; }

// Whether the words before a "{" at file scope head a function definition
// (not a type, an initializer or a namespace).
bool looks_like_function_head(const std::vector<std::string_view>& head);

// The index of the bracket that closes the one at open ("(", "[", "{" or
// "<"), or words.size() when none does.
std::size_t matching(const std::vector<std::string_view>& words, std::size_t open);

}  // namespace vorlixadopt
