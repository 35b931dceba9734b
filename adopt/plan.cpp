/*
 * Decides which header declarations can give way to EXPORT marks on definitions in the source, and
 * what of the header stays in the block. The planner first looks at the guard, the includes and
 * the place of the block, then collects definitions, macros and declared names, and pairs them by
 * qualified name. A pair that cannot be marked leaves a note and its declaration stays; some
 * mismatches refuse the module. settle_block turns the marks into the set of left-out header
 * items, and is run again whenever the marks change. keep_in_block takes back a mark once the plan
 * is made.
 */
#include "plan.h"

#include <algorithm>
#include <map>
#include <set>

#include "files.h"
#include "includes.h"
#include "preview.h"
#include "words.h"

namespace vorlixadopt {

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string trimmed(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return std::string(text.substr(begin, end - begin));
}

// "G 1" gives "G", but a macro with parameters keeps its parenthesis, so "G(x) 1" does not equal
// the symbol G.
std::string first_word(std::string_view text) {
  std::string rest = trimmed(text);
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
  return rest.substr(0, end);
}

// The include guard: "#ifndef G" (or "#if !defined(G)") first, its
// "#endif" last, and the "#define G" (or "#define G 1") inside.
struct Guard {
  // Item indexes, -1 for none. open and close are set together; define may stay -1 when no
  // matching "#define" is found.
  std::int32_t open = -1;
  std::int32_t define = -1;
  std::int32_t close = -1;
};

// Blanks and parentheses are dropped before the comparison, so "#if !defined(G)" becomes
// "!definedG", and cutting its first 8 characters leaves "G". "" means that the directive is no
// guard.
std::string guarded_symbol(const ParsedFile& f, std::size_t k) {
  const Token& t = f.tokens[f.item(k).first];
  std::string name(directive_name(f.text, t));
  std::string rest;
  for (char c : directive_rest(f.text, t))
    if (c != ' ' && c != '\t' && c != '(' && c != ')') rest += c;
  if (name == "ifndef") return rest;
  if (name == "if" && rest.substr(0, 8) == "!defined") return rest.substr(8);
  return "";
}

Guard find_guard(const ParsedFile& f) {
  Guard guard;
  // Comments are left aside, so a licence text above the guard or a remark below it does not hide
  // the guard.
  std::vector<std::size_t> code;
  for (std::size_t k = 0; k < f.item_count(); ++k)
    if (f.item(k).kind != ItemKind::comment) code.push_back(k);
  if (code.size() < 2 || f.item(code[0]).kind != ItemKind::directive) return guard;
  std::string symbol = guarded_symbol(f, code[0]);
  if (symbol.empty()) return guard;
  // The first code item must pair with the last one. Code behind the "#endif" means that the
  // condition does not cover the whole header.
  if (f.item(code[0]).partner != static_cast<std::int32_t>(code.back())) return guard;
  guard.open = static_cast<std::int32_t>(code[0]);
  guard.close = static_cast<std::int32_t>(code.back());
  // Its #define is the one of the symbol at its top level, first or later.
  for (std::size_t k : code) {
    const Token& t = f.tokens[f.item(k).first];
    // The condition must be the guard itself, so a "#define" of the same symbol inside a nested
    // #if is not taken.
    if (f.item(k).kind == ItemKind::directive && f.item(k).condition == guard.open &&
        directive_name(f.text, t) == "define" && first_word(directive_rest(f.text, t)) == symbol) {
      guard.define = static_cast<std::int32_t>(k);
      break;
    }
  }
  return guard;
}

bool is_pragma_once(const ParsedFile& f, std::size_t k) {
  const Token& t = f.tokens[f.item(k).first];
  return f.item(k).kind == ItemKind::directive && directive_name(f.text, t) == "pragma" &&
         trimmed(directive_rest(f.text, t)) == "once";
}

// Makes the name under which declarations and definitions meet. f in namespace a gives "a::f",
// b::f written there gives "a::b::f", and ::f gives "f". Parameters are not part of it, so
// overloads share one key.
std::string key_of(const ParsedFile& f, std::size_t k, const Declaration& d) {
  std::string path = f.namespace_path(k);
  if (d.qualified) {
    if (d.qualifier == "::")
      path.clear();
    else
      path = path.empty() ? d.qualifier : path + "::" + d.qualifier;
  }
  return path.empty() ? d.name : path + "::" + d.name;
}

// Compares the word's leading run of lowercase letters with the keywords. "struct_id" has the run
// "struct" and counts, while "structure" has a longer run and does not.
bool starts_a_copy(std::string_view word) {
  static constexpr std::string_view kCopying[] = {"typedef", "enum",   "class", "struct",
                                                  "union",   "inline", "const", "template"};
  std::size_t run = 0;
  while (run < word.size() && word[run] >= 'a' && word[run] <= 'z') ++run;
  for (std::string_view keyword : kCopying)
    if (run > 0 && word.substr(0, run) == keyword) return true;
  return false;
}

// Whether the object itself is const ("const int x", "char *const p"), which
// at namespace scope in C++ gives it internal linkage.
bool const_object(const std::vector<std::string>& signature) {
  // "@" stands for the name in a signature. The search goes back from it to the nearest * or &,
  // and only a const behind that belongs to the object: "char * const @" is a constant pointer,
  // "const char * @" is a pointer that can change. Without a * or & a const anywhere before the
  // name counts.
  std::size_t name = std::find(signature.begin(), signature.end(), "@") - signature.begin();
  std::size_t star = name;
  while (star > 0 && signature[star - 1] != "*" && signature[star - 1] != "&") --star;
  if (star == 0) {
    return std::find(signature.begin(), signature.begin() + static_cast<std::ptrdiff_t>(name),
                     "const") != signature.begin() + static_cast<std::ptrdiff_t>(name);
  }
  return std::find(signature.begin() + static_cast<std::ptrdiff_t>(star),
                   signature.begin() + static_cast<std::ptrdiff_t>(name),
                   "const") != signature.begin() + static_cast<std::ptrdiff_t>(name);
}

struct Definition {
  std::size_t item;
  Declaration declaration;
  bool function;
  // Set when a declaration has claimed this definition, so that a repeated declaration does not
  // mark it twice.
  bool taken = false;
};

class Planner {
 public:
  Planner(const ParsedFile& header, const ParsedFile& source, const AdoptionSettings& settings,
          Messages& messages)
      : h_(header), s_(source), settings_(settings), messages_(messages) {
    // The plan keeps pointers to both files, so they must outlive it.
    plan_.header = &header;
    plan_.source = &source;
  }

  // The order of the steps matters, as later ones read what earlier ones store. After a refusal
  // the plan comes back partly filled, so the caller has to ask messages.refused() before using
  // it.
  Plan run() {
    check_export_word(h_);
    check_export_word(s_);
    if (messages_.refused()) return std::move(plan_);
    guard_ = find_guard(h_);
    for (std::int32_t k : {guard_.open, guard_.define, guard_.close})
      if (k >= 0) plan_.dropped_items.push_back(static_cast<std::size_t>(k));
    for (std::size_t k = 0; k < h_.item_count(); ++k)
      if (is_pragma_once(h_, k)) plan_.dropped_items.push_back(k);
    drop_repeated_comment();
    // Fills include_item and more_includes, which the search for a leading include skips and the
    // placing of the block reads.
    find_own_includes();
    if (messages_.refused()) return std::move(plan_);
    // Set before find_guard_skip, whose note quotes this symbol.
    plan_.guard = generated_guard(file_name_of(s_.path));
    find_guard_skip();
    // Needs both include results, and sets the offset against which definitions are judged further
    // on.
    place_block();
    collect_definitions();
    collect_macros();
    collect_entries();
    // Every entry is decided before refusals are looked at, so one run reports the contradictions
    // of the whole header.
    for (Entry& entry : plan_.entries) decide(entry);
    if (messages_.refused()) return std::move(plan_);
    settle_uses();
    // Waits until the uses are settled, because the comments of a declaration that stays in the
    // block stay with it. The block is then settled once more to leave the moved comments out.
    move_comments();
    settle_block(plan_);
    report_names();
    return std::move(plan_);
  }

 private:
  std::size_t line(const ParsedFile& f, std::size_t item) const { return f.first_line(item) + 1; }
  std::string at_source(std::size_t item) const {
    return s_.path + ":" + std::to_string(line(s_, item));
  }

  void note(const Entry& entry, const std::string& text) {
    messages_.note(h_.path, line(h_, entry.item), text);
  }
  // Leaves the entry unmarked; the note is the sole effect. It returns nothing, which is why
  // expressible writes "miss(...), false".
  void miss(const Entry& entry, const std::string& why) {
    note(entry, "'" + entry.declared.name + "' " + why + ": its declaration stays in the block");
  }

  void check_export_word(const ParsedFile& f) {
    for (const Token& t : f.tokens) {
      std::string_view w = spelling(f.text, t);
      bool used = t.kind == TokenKind::identifier && w == "EXPORT";
      if (t.kind == TokenKind::directive) {
        // A directive is a single token, so its text is searched for the word. "EXPORT_API" does
        // not count, since an identifier character follows, while "defined(EXPORT)" does. One
        // refusal per file is enough.
        for (std::size_t at = w.find("EXPORT"); at != std::string_view::npos;
             at = w.find("EXPORT", at + 1)) {
          bool before = at > 0 && is_identifier_char(w[at - 1]);
          bool after = at + 6 < w.size() && is_identifier_char(w[at + 6]);
          if (!before && !after) used = true;
        }
      }
      if (used) {
        messages_.refuse(f.path, t.line + 1,
                         "the word EXPORT is used here already (is this module marked?)");
        return;
      }
    }
  }

  // The header's leading comment says what the one vorlix copies from the
  // source says: once is enough.
  void drop_repeated_comment() {
    std::size_t comments = 0;
    while (comments < h_.item_count() && h_.item(comments).kind == ItemKind::comment) ++comments;
    // The comment must begin on the header's first line, otherwise its lines could not be compared
    // one to one with the preview.
    if (comments == 0 || h_.first_line(0) != 0) return;
    std::vector<std::string> lines;
    for (std::size_t k = 0; k < s_.text.line_count(); ++k) lines.emplace_back(s_.text.line(k));
    HeaderPreview copy = preview_header(lines);
    std::size_t last = h_.last_line(comments - 1);
    // Line numbers start at 0, so a comment whose last line is 4 needs a preview with 5 comment
    // lines. Code that shares those lines keeps the comment in the block.
    if (copy.comment_lines != last + 1 || !h_.lines_hold_only(0, comments - 1)) return;
    // Blanks at both ends are ignored, so a different indentation still counts as the same text.
    for (std::size_t line = 0; line <= last; ++line)
      if (trimmed(copy.lines[line]) != trimmed(h_.text.line(line))) return;
    for (std::size_t k = 0; k < comments; ++k) plan_.dropped_items.push_back(k);
  }

  // Walks outwards through the enclosing #if items and passes over the ignored one. A declaration
  // directly inside the include guard is therefore unconditional, while one in a further #if is
  // not. With -1 as ignored every condition counts.
  bool under_condition(const ParsedFile& f, std::int32_t condition, std::int32_t ignored) const {
    for (std::int32_t c = condition; c != -1;) {
      if (c == kInnerCondition || c != ignored) return true;
      c = f.item(static_cast<std::size_t>(c)).condition;
    }
    return false;
  }

  // The source's own directory is tried for quoted names alone, and before the others. "" means
  // that none of the directories holds the file.
  std::string resolve(const std::string& name, bool quoted_name) const {
    std::vector<std::string> directories;
    if (quoted_name) directories.push_back(directory_of(s_.path));
    directories.insert(directories.end(), settings_.include_directories.begin(),
                       settings_.include_directories.end());
    for (const std::string& directory : directories) {
      std::string path = in_directory(directory, name);
      if (!platform::query_attributes(path.c_str())) return path;
    }
    return "";
  }

  void find_own_includes() {
    std::string header_name = file_name_of(h_.path);
    for (std::size_t k = 0; k < s_.item_count(); ++k) {
      if (s_.item(k).kind != ItemKind::directive) continue;
      std::string name;
      bool quoted_name = false;
      if (!include_name(s_.word(s_.item(k).first), &name, &quoted_name)) continue;
      std::string path = resolve(name, quoted_name);
      bool same = false;
      // The files themselves are compared when possible, so another header of the same name
      // elsewhere is not mistaken for this one. If the include is not found, or the comparison
      // fails, the last path component decides.
      if (path.empty() || platform::same_file(path.c_str(), h_.path.c_str(), &same))
        same = file_name_of(name) == header_name;
      if (!same) continue;
      // The block takes its place from this include, so it has to stand outside every #if; -1
      // leaves no condition ignored.
      if (under_condition(s_, s_.item(k).condition, -1)) {
        messages_.refuse(s_.path, line(s_, k),
                         "the include of " + header_name + " stands under a condition");
        return;
      }
      // The first include gives the block its place; repeats are listed apart.
      if (plan_.include_item == kNowhere)
        plan_.include_item = k;
      else
        plan_.more_includes.push_back(k);
    }
  }

  // Without an include of the header: after the include that leads to it,
  // or after the leading comment.
  void place_block() {
    if (plan_.include_item != kNowhere) {
      block_offset_ = s_.tokens[s_.item(plan_.include_item).first].begin;
      return;
    }
    if (plan_.leading_include != kNowhere) {
      block_offset_ = s_.text.span(s_.last_line(plan_.leading_include)).next;
      return;
    }
    std::size_t line = 0;
    if (!s_.tokens.empty() && s_.tokens[0].kind == TokenKind::comment && s_.tokens[0].begin == 0 &&
        s_.word(0).substr(0, 2) == "/*")
      line = s_.tokens[0].last_line + 1;
    for (std::size_t k = 0; k < s_.tokens.size(); ++k) {
      const Token& t = s_.tokens[k];
      if (t.line < line) continue;
      if (t.line != line || t.kind != TokenKind::comment ||
          s_.word(static_cast<std::uint32_t>(k)).substr(0, 2) != "//")
        break;
      // A token that began on an earlier line may reach into this one; the "//" behind it then
      // belongs to that code and not to the leading comment.
      bool first_on_line = k == 0 || s_.tokens[k - 1].last_line < t.line;
      if (!first_on_line) break;
      ++line;
    }
    // A file made up of its leading comment has no line behind it, so the line is capped and the
    // block goes to the end of the bytes.
    plan_.block_line = std::min(line, s_.text.line_count());
    block_offset_ = plan_.block_line < s_.text.line_count() ? s_.text.span(plan_.block_line).begin
                                                            : s_.text.bytes().size();
  }

  void collect_definitions() {
    for (std::size_t k = 0; k < s_.item_count(); ++k) {
      const Item& it = s_.item(k);
      if (it.kind != ItemKind::definition && it.kind != ItemKind::declaration) continue;
      Declaration d = s_.declaration(k);
      if (d.kind == DeclarationKind::other || d.name.empty()) continue;
      std::string key = key_of(s_, k, d);
      // Prototypes, extern variables without a value and typedefs define nothing that could be
      // marked. What is kept is where they stand: try_emplace holds on to the first offset when a
      // name is declared again.
      if (it.kind == ItemKind::declaration &&
          (d.kind == DeclarationKind::function || (d.is_extern && !d.has_initializer) ||
           d.is_typedef)) {
        declared_.insert(key);
        first_declared_.try_emplace(key, s_.tokens[it.first].begin);
        continue;
      }
      // Functions must come with a body and variables without one: "int x = 1;" is an item of kind
      // declaration and still defines x. Pairs that do not fit are dropped.
      bool function = it.kind == ItemKind::definition;
      if (function != (d.kind == DeclarationKind::function)) continue;
      // The two lists grow together, so one index serves for a definition and its key.
      definitions_.push_back({k, std::move(d), function});
      definition_keys_.push_back(std::move(key));
    }
  }

  // The macros the header defines, by name and item.
  void collect_macros() {
    for (std::size_t k = 0; k < h_.item_count(); ++k) {
      const Item& it = h_.item(k);
      if (it.kind != ItemKind::directive) continue;
      const Token& t = h_.tokens[it.first];
      if (directive_name(h_.text, t) != "define") continue;
      std::string_view rest = directive_rest(h_.text, t);
      std::size_t begin = rest.find_first_not_of(" \t");
      if (begin == std::string_view::npos) continue;
      // The name ends at the first character that cannot be part of one, so "F(x) x" is stored as
      // "F".
      std::size_t end = begin;
      while (end < rest.size() && is_identifier_char(rest[end])) ++end;
      macros_.emplace_back(std::string(rest.substr(begin, end - begin)), k);
    }
  }

  void collect_entries() {
    // One flag for each header item, sized here and filled by settle_block.
    plan_.left_out.assign(h_.item_count(), false);
    for (std::size_t k = 0; k < h_.item_count(); ++k) {
      const Item& it = h_.item(k);
      if (it.kind != ItemKind::declaration || it.unterminated) continue;
      Declaration d = h_.declaration(k);
      // Keeps the declarations that a separate source file can define. Static, inline, constexpr
      // and qualified ones are passed over without a note and stay in the block.
      bool function = d.kind == DeclarationKind::function && !d.is_static && !d.is_inline &&
                      !d.is_constexpr && !d.qualified;
      // "int x;" and "extern int x;" are both accepted. A C++ "const int x" without extern is left
      // out, because it is local to each file that includes the header.
      bool variable = d.kind == DeclarationKind::variable && !d.is_static && !d.is_constexpr &&
                      !d.qualified && (d.is_extern || !d.has_initializer) &&
                      !(h_.language == Language::cxx && !d.is_extern && const_object(d.signature));
      if (!function && !variable) continue;
      Entry entry;
      entry.item = k;
      entry.function = function;
      entry.key = key_of(h_, k, d);
      entry.c_linkage = h_.in_c_linkage(k) || d.linkage == "C";
      // Stops at the first linkage block on the way out, so the wrapper is the innermost one.
      for (std::int32_t p = it.parent; p >= 0; p = h_.item(static_cast<std::size_t>(p)).parent) {
        if (h_.item(static_cast<std::size_t>(p)).scope == ScopeKind::linkage) {
          entry.wrapper = p;
          break;
        }
      }
      entry.declared = std::move(d);
      plan_.entries.push_back(std::move(entry));
    }
  }

  // Pairs one declaration with a definition. The checks run from the existence of a definition,
  // through the form and type of the declaration, to what the export rules can express; the first
  // that fails ends the matter with a note or a refusal. The mark is set at the very end, so an
  // entry that fails on the way claims no definition.
  void decide(Entry& entry) {
    const Item& it = h_.item(entry.item);
    std::vector<std::size_t> candidates;
    bool other_kind = false;
    for (std::size_t k = 0; k < definitions_.size(); ++k) {
      if (definition_keys_[k] != entry.key) continue;
      // The same name defined as the other kind is remembered just to word the note better.
      if (definitions_[k].function != entry.function) {
        other_kind = true;
        continue;
      }
      candidates.push_back(k);
    }
    if (candidates.empty()) {
      if (entry.function && !other_kind)
        miss(entry, "is not defined in " + s_.path);
      else if (!other_kind)
        miss(entry, "is not defined in " + s_.path);
      else
        miss(entry, "is defined as something else in " + s_.path);
      return;
    }
    // The guard's own #if is ignored here, otherwise nothing in a guarded header could be marked.
    if (under_condition(h_, it.condition, guard_.open))
      return miss(entry, "is declared under a condition, which stays as it stands");
    if (it.split) return miss(entry, "is declared with a preprocessor line inside");
    if (entry.declared.several) return miss(entry, "is declared together with other names");
    std::size_t chosen = kNowhere;
    for (std::size_t k : candidates) {
      // Overloads share a key, so the type picks among them: for "void f(double)" the definition
      // of "void f(int)" is passed over.
      if (compare_signatures(entry.declared.signature, definitions_[k].declaration.signature) ==
          Agreement::same) {
        chosen = k;
        break;
      }
    }
    if (chosen == kNowhere && candidates.size() > 1)
      return miss(entry, "is defined more than once in " + s_.path + ", never with this type");
    // A lone candidate with a different type is still taken, so that the checks below can tell how
    // the two differ.
    if (chosen == kNowhere) chosen = candidates[0];
    Definition& definition = definitions_[chosen];
    const Declaration& d = definition.declaration;
    std::string where = at_source(definition.item);
    if (s_.item(definition.item).old_style)
      return miss(entry, "has an old-style definition at " + where);
    std::string declared = quoted(show_signature(entry.declared.signature, entry.declared.name));
    std::string defined = quoted(show_signature(d.signature, d.name));
    // With several candidates the chosen one already agrees, so the other cases arise for a lone
    // candidate. A clear contradiction refuses the whole module, while a doubtful type just leaves
    // the declaration in the block.
    switch (compare_signatures(entry.declared.signature, d.signature)) {
      case Agreement::same:
        break;
      case Agreement::contradicts:
        messages_.refuse(h_.path, line(h_, entry.item),
                         "'" + entry.declared.name + "' contradicts its definition at " + where +
                             ": declared as " + declared + ", defined as " + defined);
        return;
      case Agreement::undecided:
        return miss(entry, "is declared as " + declared + " and defined as " + defined + " at " +
                               where + ", which may or may not be the same");
      case Agreement::bounds:
        return miss(entry, "is declared with an array bound that its definition at " + where +
                               " leaves to the initializer");
    }
    if (!entry.declared.decoration.empty() && entry.declared.decoration != d.decoration)
      return miss(entry, "is declared with '" + entry.declared.decoration +
                             "' before it, which its definition at " + where + " lacks");
    // A static definition cannot be what other files see through the header, so this is an error
    // in the module and not a matter for a note.
    if (d.is_static) {
      messages_.refuse(
          h_.path, line(h_, entry.item),
          "'" + entry.declared.name + "' is declared here, but defined static at " + where);
      return;
    }
    if (definition.taken)
      return note(entry, "'" + entry.declared.name +
                             "' is declared again: this declaration stays "
                             "in the block");
    // Tested before the definition is claimed, so a definition that cannot be marked stays
    // untaken.
    if (!expressible(entry, definition)) return;
    definition.taken = true;
    entry.marked = true;
    entry.definition = definition.item;
    // A copy, so the entry does not depend on the planner's list of definitions.
    entry.defined = d;
  }

  // Whether the export rules can declare the definition; a note says why not.
  bool expressible(Entry& entry, const Definition& definition) {
    const Declaration& d = definition.declaration;
    const Item& it = s_.item(definition.item);
    std::string where = " at " + at_source(definition.item);
    if (!d.decoration.empty())
      return miss(entry, "is defined with '" + d.decoration + "' before it" + where +
                             ", which the export rules would repeat beside extern"),
             false;
    if (d.is_inline || d.is_constexpr) return miss(entry, "is defined inline" + where), false;
    if (d.qualified) return miss(entry, "is defined by its qualified name" + where), false;
    if (it.split) return miss(entry, "is defined with a preprocessor line inside" + where), false;
    if (entry.declared.default_arguments)
      return miss(entry,
                  "is declared with default arguments, which its definition cannot "
                  "give"),
             false;
    if (d.several) return miss(entry, "is defined together with other variables" + where), false;
    // What the header supplies is available from the block on, so a definition above it cannot be
    // marked.
    if (s_.tokens[it.first].begin < block_offset_)
      return miss(entry, "is defined" + where + ", before the place of the block"), false;
    // Checks each scope around the definition, out to the file level. It must open behind the
    // place of the block and have a closing partner, and both its lines must hold nothing else
    // except comments.
    for (std::int32_t p = it.parent; p >= 0; p = s_.item(static_cast<std::size_t>(p)).parent) {
      std::size_t scope = static_cast<std::size_t>(p);
      std::int32_t close = s_.item(scope).partner;
      if (s_.tokens[s_.item(scope).first].begin < block_offset_ || close < 0 ||
          !s_.lines_hold_only(scope, scope) ||
          !s_.lines_hold_only(static_cast<std::size_t>(close), static_cast<std::size_t>(close)))
        return miss(entry, "is defined" + where + " in a block whose opening or closing line " +
                               "holds more, or that opens before the place of the block"),
               false;
    }
    // A macro the header defines after the declaration would rewrite the
    // generated one, which comes after everything the block holds.
    for (std::uint32_t t : d.tokens) {
      if (s_.tokens[t].kind != TokenKind::identifier) continue;
      for (const auto& [macro, item] : macros_) {
        // Items are in file order, so a larger index means a later line. With "int size(void);" as
        // item 5 and "#define size 3" as item 8 the name is caught; a macro defined above the
        // declaration had its effect there already.
        if (item > entry.item && s_.word(t) == macro)
          return miss(entry, "is defined" + where + " with the name '" + macro +
                                 "', a macro that " + h_.path + ":" +
                                 std::to_string(line(h_, item)) + " defines after it"),
                 false;
      }
    }
    // The first word after EXPORT decides how vorlix reads the line.
    std::uint32_t first = d.leading_const && d.tokens.size() > 1 ? d.tokens[1] : d.tokens[0];
    bool copying = starts_a_copy(s_.word(first));
    bool cxx = s_.language == Language::cxx;
    if (entry.function) {
      // With extern in front, the line no longer begins with the word that would have it copied.
      entry.needs_extern = copying;
    } else if (copying) {
      // Extern is a way out just for a C++ variable with an initializer, which remains a
      // definition. Without the initializer, extern would turn the line into a mere declaration.
      if (!cxx || !d.has_initializer)
        return miss(entry, "is defined" + where + " as a variable whose type begins with '" +
                               std::string(s_.word(first)) + "', which the export rules copy"),
               false;
      entry.needs_extern = true;
    }
    // A C++ constant is local to its module unless declared extern, and the
    // module no longer sees the header's declaration.
    if (cxx && !entry.function && const_object(d.signature) && !d.is_extern)
      entry.needs_extern = true;
    // Applies when the header writes extern "C" on the declaration itself, and the source gives
    // the definition no linkage of its own or around it. In C there is nothing to add.
    entry.needs_extern_c = cxx && entry.declared.linkage == "C" && d.linkage.empty() &&
                           !s_.in_c_linkage(definition.item);
    // extern "C" on a declaration already contains the extern, so one of the two is enough.
    if (entry.needs_extern_c) entry.needs_extern = false;
    // Merging a head's lines fails on a line comment among them.
    std::size_t head_end = entry.function ? d.params_open : d.name_first;
    if (head_end < d.tokens.size()) {
      std::uint32_t last = d.tokens[head_end];
      // Joined into one line, "int // count" followed by "f(" would put the rest of the head into
      // the comment. A "//" on the same line as the last token cannot occur before it.
      for (std::uint32_t t = it.first; t < last; ++t)
        if (s_.tokens[t].kind == TokenKind::comment && s_.word(t).substr(0, 2) == "//" &&
            s_.tokens[t].line < s_.tokens[last].line)
          return miss(entry, "is defined" + where +
                                 " with a line comment inside its head, which spans lines"),
                 false;
    }
    return true;
  }

  // Finds the name as a whole word: "mean" is not found in "means" or "a_mean". After a partial
  // hit the search goes on one character further.
  bool word_in(std::string_view text, const std::string& name) const {
    for (std::size_t at = text.find(name); at != std::string_view::npos;
         at = text.find(name, at + 1)) {
      bool before = at > 0 && is_identifier_char(text[at - 1]);
      bool after = at + name.size() < text.size() && is_identifier_char(text[at + name.size()]);
      if (!before && !after) return true;
    }
    return false;
  }

  // Whether the name at token t is one being declared ("double mean;" in
  // a struct) rather than one used.
  static bool declares(const ParsedFile& f, std::uint32_t t) {
    std::uint32_t before = t, after = t + 1;
    while (before > 0 && f.tokens[before - 1].kind == TokenKind::comment) --before;
    while (after < f.tokens.size() && f.tokens[after].kind == TokenKind::comment) ++after;
    if (before == 0 || after >= f.tokens.size()) return false;
    std::string_view previous = f.word(before - 1);
    std::string_view next = f.word(after);
    // A type, a qualifier, another name, * or & in front points to a declaration. Other keywords
    // do not, so the name in "return mean;" counts as used.
    bool type_before =
        previous == "*" || previous == "&" ||
        (is_identifier_word(previous) &&
         (!is_keyword(previous) || is_type_keyword(previous) || is_qualifier(previous)));
    return type_before &&
           (next == ";" || next == "," || next == "[" || next == ":" || next == "=" || next == ")");
  }

  // The first header item left in the block that names the entry, if any.
  std::size_t used_in_block(const Entry& entry) const {
    for (std::size_t k = 0; k < h_.item_count(); ++k) {
      // Reads left_out, so settle_block must have run since the last change of marks. The entry's
      // own declaration is passed over, as it names the entry without using it.
      if (k == entry.item || plan_.left_out[k]) continue;
      const Item& it = h_.item(k);
      if (it.kind == ItemKind::comment) continue;
      for (std::uint32_t t = it.first; t <= it.last; ++t) {
        const Token& token = h_.tokens[t];
        if (token.kind == TokenKind::comment) continue;
        // Directives are searched as text, because a macro's body is not split into tokens. This
        // finds a macro whose replacement names the entry.
        if ((token.kind == TokenKind::identifier && h_.word(t) == entry.declared.name &&
             !declares(h_, t)) ||
            (token.kind == TokenKind::directive && word_in(h_.word(t), entry.declared.name)))
          return k;
      }
    }
    return kNowhere;
  }

  // A token of the source between the block and the definition that names
  // the entry before any declaration of the source's own does.
  std::size_t used_before_definition(const Entry& entry) const {
    std::uint32_t definition = s_.item(entry.definition).first;
    auto declared = first_declared_.find(entry.key);
    for (std::uint32_t t = 0; t < definition; ++t) {
      const Token& token = s_.tokens[t];
      if (token.begin < block_offset_ || token.kind != TokenKind::identifier) continue;
      // Tested before the name itself, so the name inside the source's own declaration is not
      // taken for a use. From that declaration on, later uses are covered by it.
      if (declared != first_declared_.end() && declared->second <= token.begin) return kNowhere;
      if (s_.word(t) == entry.declared.name) return t;
    }
    return kNowhere;
  }

  void settle_uses() {
    // A declaration put back into the block can itself name another entry, so the search repeats
    // until a round changes nothing. It ends because also_in_block goes from false to true and is
    // not reset here, which makes a change in each round but the last.
    for (bool changed = true; changed;) {
      changed = false;
      // Brings left_out up to date with the marks of the previous round before the uses are looked
      // up.
      settle_block(plan_);
      for (Entry& entry : plan_.entries) {
        // An entry that stays in the block already has its declaration there and needs no further
        // search.
        if (!entry.marked || entry.also_in_block) continue;
        std::string where;
        std::size_t user = used_in_block(entry);
        if (user != kNowhere) {
          where = h_.path + ":" + std::to_string(line(h_, user));
        } else {
          std::size_t use = used_before_definition(entry);
          if (use == kNowhere) continue;
          where = s_.path + ":" + std::to_string(s_.tokens[use].line + 1);
        }
        // The mark remains: the definition is exported, and the block keeps its declaration as
        // well.
        entry.also_in_block = true;
        changed = true;
        note(entry, "'" + entry.declared.name + "' becomes an EXPORT mark at " +
                        at_source(entry.definition) +
                        " and its declaration stays in the block too: " + where + " uses it");
      }
    }
  }

  // Comments directly above a marked declaration, and one behind it, go
  // with it to the definition.
  void move_comments() {
    std::size_t first_code_item = 0;
    while (first_code_item < h_.item_count() && h_.item(first_code_item).kind == ItemKind::comment)
      ++first_code_item;
    for (Entry& entry : plan_.entries) {
      if (!entry.marked || entry.also_in_block) continue;
      std::size_t next_line = h_.first_line(entry.item);
      std::vector<std::size_t> above;
      for (std::size_t k = entry.item; k > 0; --k) {
        std::size_t c = k - 1;
        const Item& it = h_.item(c);
        if (it.kind != ItemKind::comment || h_.last_line(c) + 1 != next_line) break;
        if (c < first_code_item) break;  // the header's leading comment stays
        // A comment that shares its line with code stays, since it may belong to that code.
        if (!h_.lines_hold_only(c, c)) break;
        above.push_back(c);
        next_line = h_.first_line(c);
      }
      // Collected from the nearest upwards, so the order is turned round to that of the header.
      std::reverse(above.begin(), above.end());
      std::size_t after = entry.item + 1;
      // The comment behind must start on the declaration's last line and end there too. It is
      // added last, after those from above.
      if (after < h_.item_count() && h_.item(after).kind == ItemKind::comment &&
          h_.first_line(after) == h_.last_line(entry.item) &&
          h_.last_line(after) == h_.first_line(after))
        above.push_back(after);
      entry.moved_comments = std::move(above);
    }
  }

  void find_guard_skip() {
    std::string own = generated_header_name(file_name_of(s_.path));
    std::vector<std::string> targets{own, file_name_of(h_.path)};
    // One search object serves all the includes, so a file that led nowhere for one of them is not
    // read again for the next.
    IncludeSearch search(settings_.include_directories, directory_of(s_.path),
                         directory_of(h_.path));
    for (std::size_t k = 0; k < s_.item_count(); ++k) {
      // The includes of the header itself are expected to reach it and are passed over.
      if (s_.item(k).kind != ItemKind::directive || k == plan_.include_item) continue;
      if (std::find(plan_.more_includes.begin(), plan_.more_includes.end(), k) !=
          plan_.more_includes.end())
        continue;
      std::string name;
      bool quoted_name = false;
      if (!include_name(s_.word(s_.item(k).first), &name, &quoted_name)) continue;
      // A fresh chain for each include, so the note names just the files on this path.
      std::vector<std::string> chain;
      if (!search.leads_to(directory_of(s_.path), name, quoted_name, targets, &chain)) continue;
      // The first include that leads back is enough: the block then goes behind it, and the loop
      // ends.
      plan_.guard_skip = true;
      plan_.leading_include = k;
      std::string through;
      for (const std::string& step : chain) through += " " + step + " ->";
      messages_.note(s_.path, line(s_, k),
                     "this include leads back to the module's own header (" + name + " ->" +
                         through + " " + own + "): the block is skipped where " + plan_.guard +
                         " is defined");
      return;
    }
  }

  void report_names() {
    std::string own = generated_header_name(file_name_of(s_.path));
    if (own != file_name_of(h_.path))
      messages_.note(h_.path, 0, "the header generated from " + s_.path + " is named " + own);
    std::vector<std::string> names;
    std::string directory = directory_of(s_.path);
    // A directory that cannot be listed costs no more than these notes; the plan is not affected.
    if (platform::list_directory(directory.c_str(), &names)) return;
    // Sorted so that the notes do not depend on the order in which the system lists the files.
    std::sort(names.begin(), names.end());
    std::string self = file_name_of(s_.path);
    for (const std::string& name : names) {
      if (name == self || !is_module_name(name)) continue;
      // The header name is compared first, so a file that clashes in both ways gets one note.
      if (generated_header_name(name) == own)
        messages_.note(s_.path, 0, in_directory(directory, name) + " gives the same header " + own);
      else if (generated_guard(name) == plan_.guard)
        messages_.note(s_.path, 0,
                       in_directory(directory, name) + " gives a header with the same guard " +
                           "symbol " + plan_.guard);
    }
  }

  const ParsedFile& h_;
  const ParsedFile& s_;
  const AdoptionSettings& settings_;
  Messages& messages_;
  // Moved out at the end of run, so a Planner makes one plan.
  Plan plan_;
  Guard guard_;
  // Byte offset in the source where the block goes; definitions are markable from here on.
  std::size_t block_offset_ = 0;
  std::vector<Definition> definitions_;
  std::vector<std::string> definition_keys_;
  std::set<std::string> declared_;
  // Key of a name the source declares itself, with the byte offset of the first such declaration.
  std::map<std::string, std::size_t> first_declared_;
  // Macro name and the header item that defines it.
  std::vector<std::pair<std::string, std::size_t>> macros_;
};

}  // namespace

Plan make_plan(const ParsedFile& header, const ParsedFile& source, const AdoptionSettings& settings,
               Messages& messages) {
  return Planner(header, source, settings, messages).run();
}

}  // namespace vorlixadopt

namespace vorlixadopt {

namespace {

// Whether the items strictly between first and last are all left out.
bool all_left_out(const Plan& plan, std::size_t first, std::size_t last) {
  // An empty range counts as left out, so a scope that closes right after it opens is seen as
  // empty.
  for (std::size_t k = first + 1; k < last; ++k)
    if (!plan.left_out[k]) return false;
  return true;
}

// The #if around a scope line that holds nothing else ("#ifdef __cplusplus",
// 'extern "C" {', "#endif"), if there is one.
std::int32_t wrapping_condition(const ParsedFile& h, std::size_t scope_line) {
  std::int32_t c = h.item(scope_line).condition;
  if (c < 0) return -1;
  std::int32_t e = h.item(static_cast<std::size_t>(c)).partner;
  if (e < 0) return -1;
  // Comments beside the scope line are tolerated, but another directive or declaration between the
  // #if and its partner means that the condition does more than wrap this line, and -1 is
  // returned.
  for (std::size_t k = static_cast<std::size_t>(c) + 1; k < static_cast<std::size_t>(e); ++k)
    if (k != scope_line && h.item(k).kind != ItemKind::comment) return -1;
  return c;
}

void leave_out_scope_line(Plan& plan, std::size_t k) {
  plan.left_out[k] = true;
  std::int32_t c = wrapping_condition(*plan.header, k);
  if (c < 0) return;
  std::size_t e = static_cast<std::size_t>(plan.header->item(static_cast<std::size_t>(c)).partner);
  // Takes out everything from the #if to its partner, with the comments between, so no empty
  // condition is left in the block.
  for (std::size_t j = static_cast<std::size_t>(c); j <= e; ++j) plan.left_out[j] = true;
}

}  // namespace

// Works left_out out afresh from the dropped items and the marks, and keeps nothing from an
// earlier call. That is why it can be called after each change, and why taking a mark back returns
// the declaration and its comments to the block.
void settle_block(Plan& plan) {
  const ParsedFile& h = *plan.header;
  plan.left_out.assign(h.item_count(), false);
  for (std::size_t k : plan.dropped_items) plan.left_out[k] = true;
  for (const Entry& entry : plan.entries) {
    if (!entry.marked || entry.also_in_block) continue;
    plan.left_out[entry.item] = true;
    for (std::size_t c : entry.moved_comments) plan.left_out[c] = true;
  }
  // Namespaces and extern "C" blocks with nothing left inside.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t k = 0; k < h.item_count(); ++k) {
      const Item& it = h.item(k);
      if (it.kind != ItemKind::scope_open || plan.left_out[k] || it.partner < 0) continue;
      std::size_t close = static_cast<std::size_t>(it.partner);
      // Inside, not counting the #if lines around the two scope lines.
      std::size_t from = k, to = close;
      if (std::int32_t c = wrapping_condition(h, k); c >= 0)
        from = static_cast<std::size_t>(h.item(static_cast<std::size_t>(c)).partner);
      if (std::int32_t c = wrapping_condition(h, close); c >= 0) to = static_cast<std::size_t>(c);
      // Comments count as content here: a single one that was not moved keeps the scope in the
      // block.
      if (from >= to || !all_left_out(plan, from, to)) continue;
      // Both ends go together, so the braces in the block stay balanced.
      leave_out_scope_line(plan, k);
      leave_out_scope_line(plan, close);
      changed = true;
    }
  }
}

// An entry that also stays in the block still counts as marked, since its definition gets the
// mark. Entries without a mark appear in the totals alone.
void summarize(const Plan& plan, Messages& messages) {
  std::size_t functions = 0, functions_marked = 0, variables = 0, variables_marked = 0;
  for (const Entry& entry : plan.entries) {
    (entry.function ? functions : variables) += 1;
    if (entry.marked) (entry.function ? functions_marked : variables_marked) += 1;
  }
  messages.note(plan.header->path, 0,
                std::to_string(functions_marked) + " of " + std::to_string(functions) +
                    " function declarations and " + std::to_string(variables_marked) + " of " +
                    std::to_string(variables) + " variable declarations become EXPORT marks");
}

// Withdraws the mark of an entry whose definition turned out not to be expressible. The entry must
// have been marked before, as the note reads the line of its definition.
void keep_in_block(Plan& plan, std::size_t index, Messages& messages) {
  Entry& entry = plan.entries[index];
  messages.note(plan.header->path, plan.header->first_line(entry.item) + 1,
                "'" + entry.declared.name +
                    "': the export rules cannot declare its definition at " + plan.source->path +
                    ":" + std::to_string(plan.source->first_line(entry.definition) + 1) +
                    " as it is: its declaration stays in the block");
  entry.marked = false;
  entry.also_in_block = false;
  // Cleared so that the comments stay beside the declaration that now remains; settle_block then
  // puts both back.
  entry.moved_comments.clear();
  settle_block(plan);
}

}  // namespace vorlixadopt
