// A source or header read for adoption: its text, tokens and top-level
// structure, with the questions the plan asks of its items.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "declaration.h"
#include "lexer.h"
#include "messages.h"
#include "structure.h"
#include "text.h"

namespace vorlixadopt {

struct ParsedFile {
  std::string path;  // as given on the command line
  Text text;
  std::vector<Token> tokens;
  Structure structure;
  Language language = Language::c;

  const Item& item(std::size_t k) const { return structure.items[k]; }
  std::size_t item_count() const { return structure.items.size(); }
  std::string_view word(std::uint32_t token) const { return spelling(text, tokens[token]); }
  // 0-based lines of an item's first and last token.
  std::size_t first_line(std::size_t k) const { return tokens[item(k).first].line; }
  std::size_t last_line(std::size_t k) const { return tokens[item(k).last].last_line; }
  // The namespaces around an item, "a::b".
  std::string namespace_path(std::size_t k) const;
  // Whether an extern "C" block stands around it.
  bool in_c_linkage(std::size_t k) const;
  // The declaration an item holds (a definition's head, a declaration
  // without its ";").
  Declaration declaration(std::size_t k) const;
  // Whether the line holds nothing but blanks.
  bool blank_line(std::size_t line) const;
  // Whether tokens other than those of the items [first, last] stand on
  // their lines (comments count as nothing).
  bool lines_hold_only(std::size_t first_item, std::size_t last_item) const;
};

// Reads bytes into a parsed file; false, with a refusal, when it cannot be
// followed.
bool parse_file(ParsedFile& file, std::string bytes, Messages& messages);

// The language of a source by its name: .c is C, anything else C++.
Language language_of(std::string_view path);

}  // namespace vorlixadopt
