/*
 * Turns the bytes of a file into text, tokens and items, and answers questions about where an item
 * stands. parse_file fills the three in that order, because each is made from the one before, and
 * it stops with a refusal at the first that fails. The questions index into those results, so they
 * need a file that was parsed successfully.
 */
#include "parsed_file.h"

namespace vorlixadopt {

std::string ParsedFile::namespace_path(std::size_t k) const {
  std::vector<const std::string*> names;
  for (std::int32_t p = item(k).parent; p >= 0; p = item(static_cast<std::size_t>(p)).parent) {
    const Item& scope = item(static_cast<std::size_t>(p));
    if (scope.scope == ScopeKind::name_space) names.push_back(&scope.scope_name);
  }
  std::string joined;
  // The walk up the parents meets the innermost namespace first, so the names are joined in
  // reverse: b, then a gives "a::b".
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!joined.empty()) joined += "::";
    joined += **it;
  }
  return joined;
}

bool ParsedFile::in_c_linkage(std::size_t k) const {
  for (std::int32_t p = item(k).parent; p >= 0; p = item(static_cast<std::size_t>(p)).parent) {
    const Item& scope = item(static_cast<std::size_t>(p));
    // The nearest linkage block decides: an extern "C++" block inside an extern "C" one gives
    // false.
    if (scope.scope == ScopeKind::linkage) return scope.scope_name == "C";
  }
  return false;
}

Declaration ParsedFile::declaration(std::size_t k) const {
  const Item& it = item(k);
  // The end is exclusive. It stops before a definition's body and before a closing ";", while an
  // unterminated item has no ";" to leave out and keeps its last token.
  std::uint32_t end = it.kind == ItemKind::definition ? it.body
                      : it.unterminated               ? it.last + 1
                                                      : it.last;
  return analyse_declaration(text, tokens, it.first, end, language);
}

bool ParsedFile::blank_line(std::size_t line) const {
  for (char c : text.line(line))
    if (c != ' ' && c != '\t' && c != '\f' && c != '\v') return false;
  return true;
}

bool ParsedFile::lines_hold_only(std::size_t first_item, std::size_t last_item) const {
  std::uint32_t from = item(first_item).first;
  std::uint32_t to = item(last_item).last;
  std::size_t first = tokens[from].line;
  std::size_t last = tokens[to].last_line;
  // Goes back until a token ends above the first line. Comparing last_line also catches one that
  // began earlier but reaches into it.
  for (std::uint32_t t = from; t > 0; --t) {
    const Token& before = tokens[t - 1];
    if (before.last_line < first) break;
    if (before.kind != TokenKind::comment) return false;
  }
  for (std::uint32_t t = to + 1; t < tokens.size() && tokens[t].line <= last; ++t)
    if (tokens[t].kind != TokenKind::comment) return false;
  return true;
}

bool parse_file(ParsedFile& file, std::string bytes, Messages& messages) {
  if (bytes.find('\0') != std::string::npos) {
    messages.refuse(file.path, 0, "the file is binary (it holds a NUL byte)");
    return false;
  }
  file.text = Text(std::move(bytes));
  Tokens tokens = lex(file.text);
  if (tokens.problem) {
    // Problems count lines from 0, messages from 1.
    messages.refuse(file.path, tokens.problem->line + 1, tokens.problem->text);
    return false;
  }
  file.tokens = std::move(tokens.list);
  file.structure = parse_structure(file.text, file.tokens);
  if (file.structure.problem) {
    messages.refuse(file.path, file.structure.problem->line + 1, file.structure.problem->text);
    return false;
  }
  return true;
}

Language language_of(std::string_view path) {
  std::size_t dot = path.rfind('.');
  // The match is exact, so "x.C" and a name without a dot are C++.
  if (dot != std::string_view::npos && path.substr(dot) == ".c") return Language::c;
  return Language::cxx;
}

}  // namespace vorlixadopt
