/*
 * Turns the words of one declaration into a Declaration: its name, its flags, and a signature that
 * two spellings of the same type share. analyse_declaration filters the tokens and hands them to
 * an Analyser, whose run reads specifiers, then the declarator, then what trails it, and builds
 * the signature last because that needs the positions found before. Parameter lists are read by a
 * new Analyser for each parameter, so nested function types recurse. compare_signatures then
 * judges two such signatures, and show_signature spells one out again.
 */
#include "declaration.h"

#include <algorithm>
#include <string_view>

#include "words.h"

namespace vorlixadopt {

namespace {

// The largest std::size_t, which no word index reaches, so comparing a position with it is enough
// to tell that nothing was found.
constexpr std::size_t kAbsent = ~static_cast<std::size_t>(0);

// Folds alternative spellings into one, so that "char *__restrict p" and "char *restrict p" give
// the same tokens.
std::string_view canonical_word(std::string_view w) {
  if (w == "__restrict" || w == "__restrict__") return "restrict";
  if (w == "__const") return "const";
  if (w == "__volatile__") return "volatile";
  if (w == "__signed" || w == "__signed__") return "signed";
  if (w == "__unsigned__") return "unsigned";
  return w;
}

// The specifiers of a type in one canonical order: "int const" and "const
// int", "unsigned" and "int unsigned", "long int" and "long" read alike.
std::vector<std::string> canonical_specifiers(const std::vector<std::string_view>& words,
                                              bool keep_qualifiers) {
  bool is_const = false, is_volatile = false, is_restrict = false;
  bool is_signed = false, is_unsigned = false, is_short = false;
  int longs = 0;
  std::string base;
  std::vector<std::string> others;
  for (std::string_view raw : words) {
    std::string_view w = canonical_word(raw);
    if (w == "const")
      is_const = true;
    else if (w == "volatile")
      is_volatile = true;
    else if (w == "restrict")
      is_restrict = true;
    else if (w == "signed")
      is_signed = true;
    else if (w == "unsigned")
      is_unsigned = true;
    else if (w == "short")
      is_short = true;
    else if (w == "long")
      ++longs;
    else if (is_type_keyword(w))
      base = std::string(w);
    else
      others.emplace_back(w);
  }
  // Written in a fixed order whatever the input order was: "long const unsigned" comes out as
  // const, unsigned, long.
  std::vector<std::string> out;
  if (keep_qualifiers) {
    if (is_const) out.emplace_back("const");
    if (is_volatile) out.emplace_back("volatile");
    if (is_restrict) out.emplace_back("restrict");
  }
  bool arithmetic = is_signed || is_unsigned || is_short || longs > 0 || !base.empty();
  if (arithmetic) {
    // A sign or length without a base means int: "unsigned" becomes "unsigned int", and "signed"
    // alone becomes "int".
    if (base.empty()) base = "int";
    if (is_unsigned) out.emplace_back("unsigned");
    // signed is kept for char alone, since char and signed char are different types while int and
    // signed int are one.
    if (is_signed && base == "char") out.emplace_back("signed");
    if (is_short) out.emplace_back("short");
    for (int k = 0; k < longs; ++k) out.emplace_back("long");
    // int is left out after short or long, so "long int" and "long" both give "long"; "long
    // double" keeps its base.
    if (base != "int" || (!is_short && longs == 0)) out.push_back(base);
  }
  out.insert(out.end(), others.begin(), others.end());
  return out;
}

// Reads one declaration by index into w_, each step returning where the next begins. run moves d_
// out, so an object serves for one run. With parameter_ set it reads a single parameter: the name
// leaves no trace in the signature, and qualifiers that do not change the function's type are
// dropped.
class Analyser {
 public:
  Analyser(std::vector<std::string_view> words, Language language, bool parameter)
      : w_(std::move(words)), n_(w_.size()), language_(language), parameter_(parameter) {}

  Declaration run() {
    std::size_t i = specifiers();
    // A template, using, namespace, assertion or asm ends the reading here: the kind stays other,
    // the signature empty and the positions unset.
    if (stop_) return std::move(d_);
    declarator_begin_ = i;
    Parsed p = declarator(i, true);
    i = trailing(p.end);
    d_.declarator_end = static_cast<std::uint32_t>(i);
    if (p.name_first != kAbsent) {
      d_.name_first = static_cast<std::uint32_t>(p.name_first);
      d_.name_last = static_cast<std::uint32_t>(p.name_last);
      d_.kind = p.function ? DeclarationKind::function : DeclarationKind::variable;
      if (p.function) {
        d_.params_open = static_cast<std::uint32_t>(p.params_open);
        d_.params_close = static_cast<std::uint32_t>(p.params_close);
      }
      name_parts(p.name_first, p.name_last);
    }
    if (i < n_ && w_[i] == "=") d_.has_initializer = true;
    // Looks for a comma outside brackets after the first declarator. In "int a = f(1, 2), b" the
    // comma within f's parentheses is jumped over and the one before b sets several.
    for (std::size_t k = i; k < n_; ++k) {
      if (w_[k] == "(" || w_[k] == "[" || w_[k] == "{")
        k = matching(w_, k);
      else if (k < n_ && w_[k] == ",")
        d_.several = true;
    }
    // Overrides the kind found above, so a typedef of a function type is not taken for a function.
    if (d_.is_typedef || d_.is_template || d_.is_friend) d_.kind = DeclarationKind::other;
    modified_ = p.modified;
    d_.signature = signature(p);
    return std::move(d_);
  }

 private:
  struct Parsed {
    std::size_t end = 0;
    std::size_t name_first = kAbsent;
    std::size_t name_last = kAbsent;
    bool function = false;
    std::size_t params_open = kAbsent;
    std::size_t params_close = kAbsent;
    bool modified = false;
  };

  // Gives an empty view past the end, which equals no word, so the readers can look ahead without
  // checking the range first.
  std::string_view at(std::size_t i) const { return i < n_ ? w_[i] : std::string_view(); }

  // A group without a closing bracket runs to n_, which ends the caller's loop instead of sending
  // it out of range.
  std::size_t after_group(std::size_t open) const {
    std::size_t close = matching(w_, open);
    return close < n_ ? close + 1 : n_;
  }

  // A name's end: a::b<T>::c, ~c, operator==.
  std::size_t name_end(std::size_t i) const {
    if (at(i) == "::") ++i;
    for (;;) {
      if (at(i) == "operator") {
        ++i;
        // The brackets of operator() and operator[] belong to the name. If they were left out, the
        // "()" would be read as the parameter list and the real list as a second suffix.
        if (at(i) == "(" && at(i + 1) == ")") return i + 2;
        if (at(i) == "[" && at(i + 1) == "]") return i + 2;
        while (i < n_ && at(i) != "(") ++i;  // a symbol, or a conversion's type
        return i;
      }
      if (at(i) == "~") ++i;
      if (is_identifier_word(at(i))) ++i;
      if (language_ == Language::cxx && at(i) == "<") {
        std::size_t close = matching(w_, i);
        if (close < n_) i = close + 1;
      }
      // A "::" before "*" belongs to a pointer to member and not to a name, so the name stops in
      // front of it.
      if (at(i) == "::" && at(i + 1) != "*") {
        ++i;
        continue;
      }
      return i;
    }
  }

  bool starts_specifier(std::string_view w) const {
    return is_type_keyword(w) || is_qualifier(w) || is_storage_word(w) || is_tag_keyword(w) ||
           (is_identifier_word(w) && !is_keyword(w));
  }

  // Keeps only the first decoration; later ones are still skipped by the callers but not recorded.
  void decorate(std::string_view w) {
    if (d_.decoration.empty()) d_.decoration = std::string(w);
  }

  // The declaration specifiers; returns where the declarator begins.
  std::size_t specifiers() {
    bool type_seen = false;
    std::size_t i = 0;
    while (i < n_) {
      std::string_view w = w_[i];
      if (w == "[" && at(i + 1) == "[") {
        decorate("[[");
        i = after_group(i);
        continue;
      }
      if (is_attribute_word(w) && at(i + 1) == "(") {
        decorate(w);
        i = after_group(i + 1);
        continue;
      }
      if (w == "__extension__") {
        ++i;
        continue;
      }
      if (w == "template") {
        d_.is_template = true;
        stop_ = true;
        return i;
      }
      if (w == "using" || w == "namespace" || w == "static_assert" || w == "_Static_assert" ||
          w == "asm" || w == "__asm__") {
        stop_ = true;
        return i;
      }
      // The linkage string is stored without its quotes, and both words are skipped together.
      // is_extern stays false for this form unless another extern follows.
      if (w == "extern" && at(i + 1).size() >= 2 && at(i + 1)[0] == '"') {
        d_.linkage = std::string(at(i + 1).substr(1, at(i + 1).size() - 2));
        i += 2;
        continue;
      }
      if (is_storage_word(w)) {
        if (w == "extern") d_.is_extern = true;
        if (w == "static") d_.is_static = true;
        if (w == "inline" || w == "__inline" || w == "__inline__") d_.is_inline = true;
        if (w == "typedef") d_.is_typedef = true;
        if (w == "friend") d_.is_friend = true;
        if (w == "constexpr" || w == "consteval") d_.is_constexpr = true;
        ++i;
        continue;
      }
      if (is_qualifier(w)) {
        // Holds only when const is the very first word: "const char *p" sets it, "extern const
        // char *p" does not.
        if (i == 0 && w == "const") d_.leading_const = true;
        specifier_words_.push_back(w);
        ++i;
        continue;
      }
      if (is_type_keyword(w) || (w == "auto" && language_ == Language::cxx)) {
        specifier_words_.push_back(w);
        type_seen = true;
        ++i;
        mark_type_end(i);
        continue;
      }
      if (is_tag_keyword(w) || w == "typename") {
        specifier_words_.push_back(w);
        ++i;
        if (w == "enum" && (at(i) == "class" || at(i) == "struct")) ++i;
        while (is_attribute_word(at(i)) && at(i + 1) == "(") i = after_group(i + 1);
        if (is_identifier_word(at(i)) || at(i) == "::") {
          std::size_t end = name_end(i);
          for (std::size_t k = i; k < end; ++k) specifier_words_.push_back(w_[k]);
          i = end;
        }
        // Everything up to the brace is skipped, so bases and an enum's underlying type do not
        // enter the signature.
        if (at(i) == ":" && w != "typename") {  // a base clause or an enum's type
          while (i < n_ && at(i) != "{") ++i;
        }
        // The body is jumped over as one group: "struct s { int x; } v" leaves only struct and s
        // as specifiers, with v for the declarator.
        if (at(i) == "{") {
          d_.type_body = true;
          i = after_group(i);
        }
        type_seen = true;
        mark_type_end(i);
        continue;
      }
      if (is_identifier_word(w) && !is_keyword(w)) {
        // With a type already read, another plain identifier can only be the declared name: in
        // "size_t n" the first word is the type and n starts the declarator.
        if (type_seen) return i;
        std::size_t end = name_end(i);
        std::string_view next = at(end);
        if (next == "(") {
          // A macro call among the specifiers, when a type or name follows it.
          std::size_t after = after_group(end);
          // In "API(1) int f(int a)" the word after the group is int, so API(1) is a decoration.
          // In "f(int a) const" it is a qualifier, so f is the declarator itself.
          if (after < n_ && starts_specifier(at(after)) && !is_qualifier(at(after))) {
            decorate(w);
            i = after;
            continue;
          }
          return i;  // the declarator: a function without a type of its own
        }
        bool decoration = false;
        if (is_type_keyword(next) || is_tag_keyword(next) || is_storage_word(next)) {
          decoration = true;
        } else if (is_identifier_word(next) && !is_keyword(next)) {
          // Two identifiers in a row are settled by what follows them. In "API size_t f(void)" the
          // word after size_t is f, so API is a decoration; in "size_t f(void)" the word after f
          // is "(", so size_t is the type.
          std::string_view after = at(name_end(end));
          decoration = !(after.empty() || after == "(" || after == ";" || after == "[" ||
                         after == "=" || after == "," || after == ")" || after == ":" ||
                         after == "{" || is_attribute_word(after));
        }
        if (decoration) {
          decorate(w);
          i = end;
          continue;
        }
        for (std::size_t k = i; k < end; ++k) specifier_words_.push_back(w_[k]);
        type_seen = true;
        i = end;
        mark_type_end(i);
        continue;
      }
      return i;
    }
    return i;
  }

  // Called after each word of the type, so the last call wins: for "const unsigned char *p" the
  // value goes from 2 to 3, the position just after char.
  void mark_type_end(std::size_t i) {
    if (d_.leading_const) d_.const_type_end = static_cast<std::uint32_t>(i);
  }

  // Tells a parameter list from parentheses around a declarator. In a parameter "int (*)(int)" the
  // first group starts with "*" and is a declarator; "int (int)" has a list. A lone identifier, as
  // in "int (x)", is read as a name in parentheses.
  bool looks_like_parameters(std::size_t open) const {
    std::string_view first = at(open + 1);
    return first == ")" || first == "..." || is_type_keyword(first) || is_qualifier(first) ||
           is_tag_keyword(first) ||
           (is_identifier_word(first) && !is_keyword(first) && at(open + 2) != ")");
  }

  // Recurses into parentheses and passes the inner name and parameter list outward. top is true
  // for the outermost call only, which leaves trailing words to run.
  Parsed declarator(std::size_t i, bool top) {
    Parsed p;
    while (i < n_) {
      std::string_view w = w_[i];
      if (w == "*" || w == "&" || w == "&&" || w == "^") {
        p.modified = true;
        ++i;
      } else if (is_qualifier(w) || w == "__cdecl" || w == "__stdcall" || w == "__fastcall") {
        ++i;
      } else if (is_attribute_word(w) && at(i + 1) == "(") {
        i = after_group(i + 1);
      } else {
        break;
      }
    }
    bool named_here = false;
    if (at(i) == "(" && !(parameter_ && looks_like_parameters(i))) {
      std::size_t close = matching(w_, i);
      Parsed inner = declarator(i + 1, false);
      p.name_first = inner.name_first;
      p.name_last = inner.name_last;
      p.function = inner.function;
      p.params_open = inner.params_open;
      p.params_close = inner.params_close;
      p.modified = true;
      // Goes on from the matching parenthesis and not from inner.end, so anything the inner call
      // did not understand is stepped over.
      i = close < n_ ? close + 1 : n_;
    } else if ((is_identifier_word(at(i)) && (!is_keyword(at(i)) || at(i) == "operator")) ||
               at(i) == "::" || at(i) == "~") {
      p.name_first = i;
      i = name_end(i);
      p.name_last = i - 1;
      named_here = true;
    }
    bool first_suffix = true;
    while (i < n_ && (at(i) == "(" || at(i) == "[")) {
      std::size_t close = matching(w_, i);
      // Only a list directly behind a name makes a function. "int (*f)(int)" is therefore a
      // variable, while in "int (*f(int))(char)" the inner call finds f with the list (int) and
      // the outer (char) leaves that alone.
      if (at(i) == "(" && named_here && first_suffix) {
        p.function = true;
        p.params_open = i;
        p.params_close = close;
      }
      p.modified = true;
      first_suffix = false;
      i = close < n_ ? close + 1 : n_;
      if (!top) i = trailing(i);
    }
    p.end = i;
    return p;
  }

  // What may follow a function declarator: const, noexcept, -> type, ...
  std::size_t trailing(std::size_t i) const {
    while (i < n_) {
      std::string_view w = w_[i];
      if (is_qualifier(w) || w == "&" || w == "&&" || w == "override" || w == "final") {
        ++i;
      } else if ((w == "noexcept" || w == "throw" || is_attribute_word(w) || w == "asm" ||
                  w == "__asm__" || w == "__asm") &&
                 at(i + 1) == "(") {
        i = after_group(i + 1);
      } else if (w == "noexcept") {
        ++i;
      } else if (w == "->") {
        ++i;
        // A trailing return type runs until "=", "{" or a comma outside brackets; the groups are
        // jumped over so that a comma in "std::pair<int, int>" does not end it.
        while (i < n_ && at(i) != "=" && at(i) != "{" && at(i) != ",") {
          if (at(i) == "(" || at(i) == "[" || at(i) == "<") i = matching(w_, i);
          ++i;
        }
      } else if (w == "[" && at(i + 1) == "[") {
        i = after_group(i);
      } else {
        break;
      }
    }
    // The jumps above can step past the last word when a group is not closed, so the result is
    // held to n_.
    return std::min(i, n_);
  }

  void name_parts(std::size_t first, std::size_t last) {
    std::string full;
    for (std::size_t k = first; k <= last; ++k) full += w_[k];
    std::size_t cut = std::string::npos;
    int depth = 0;
    for (std::size_t k = 0; k + 1 < full.size(); ++k) {
      if (full[k] == '<') ++depth;
      if (full[k] == '>') --depth;
      // Keeps the last "::" outside template arguments: "a::b<x::y>::f" is cut into "a::b<x::y>"
      // and "f".
      if (depth == 0 && full[k] == ':' && full[k + 1] == ':') cut = k;
    }
    if (cut == std::string::npos) {
      d_.name = full;
    } else {
      d_.qualified = true;
      d_.qualifier = full.substr(0, cut);
      // A name with a leading "::" alone, such as "::f", has nothing before the cut; "::" is
      // stored so that the qualifier is not empty.
      if (d_.qualifier.empty()) d_.qualifier = "::";
      d_.name = full.substr(cut + 2);
    }
  }

  // The parameter list at [open, close] with each parameter's name and
  // default dropped; "(void)" reads as "()".
  std::vector<std::string> parameters(std::size_t open, std::size_t close) {
    std::vector<std::string> out{"("};
    std::size_t begin = open + 1;
    std::vector<std::vector<std::string_view>> list;
    for (std::size_t k = begin; k <= close && k < n_; ++k) {
      std::string_view w = w_[k];
      if (k == close || w == ",") {
        list.emplace_back(w_.begin() + static_cast<std::ptrdiff_t>(begin),
                          w_.begin() + static_cast<std::ptrdiff_t>(k));
        begin = k + 1;
      } else if (w == "(" || w == "[" || w == "{") {
        std::size_t end = matching(w_, k);
        // For a group that does not end before the list does, k goes to close - 1, so the loop's
        // own step lands on close and the last parameter is still added.
        k = end < close ? end : close - 1;
      } else if (w == "<" && language_ == Language::cxx && k > open + 1 &&
                 is_identifier_word(w_[k - 1])) {
        std::size_t end = matching(w_, k);
        // Commas in template arguments do not split parameters: "std::map<int, int> m, int n"
        // gives two. A "<" whose partner is not inside the list is left as an ordinary word.
        if (end < close) k = end;
      }
    }
    if (list.size() == 1 && list[0].size() == 1 && list[0][0] == "void") list.clear();
    // The loop adds an entry on reaching close even for "()", so an empty list arrives here as one
    // empty parameter.
    if (list.size() == 1 && list[0].empty()) list.clear();
    bool first = true;
    for (std::vector<std::string_view>& parameter : list) {
      if (!first) out.emplace_back(",");
      first = false;
      std::size_t equals = 0;
      int depth = 0;
      for (; equals < parameter.size(); ++equals) {
        std::string_view w = parameter[equals];
        if (w == "(" || w == "[" || w == "{") ++depth;
        if (w == ")" || w == "]" || w == "}") --depth;
        // Only an "=" outside brackets starts the default: "int b = 2" is cut to "int b" before
        // the parameter is read.
        if (depth == 0 && w == "=") break;
      }
      if (equals < parameter.size()) {
        d_.default_arguments = true;
        parameter.resize(equals);
      }
      if (parameter.size() == 1 && parameter[0] == "...") {
        out.emplace_back("...");
        continue;
      }
      Declaration sub = Analyser(parameter, language_, true).run();
      out.insert(out.end(), sub.signature.begin(), sub.signature.end());
    }
    out.emplace_back(")");
    return out;
  }

  std::vector<std::string> signature(const Parsed& p) {
    // A parameter's own const does not make another type of function.
    bool keep_qualifiers = !(parameter_ && !p.modified);
    // The specifiers come first, already in canonical order; the declarator's words follow in the
    // order written.
    std::vector<std::string> out = canonical_specifiers(specifier_words_, keep_qualifiers);
    std::size_t name_at = kAbsent;
    std::size_t end = std::min<std::size_t>(d_.declarator_end, n_);
    for (std::size_t k = declarator_begin_; k < end; ++k) {
      if (k == p.name_first) {
        name_at = out.size();
        // The whole name, qualifiers included, becomes one "@", so "int a::f(int x)" and "int
        // f(int)" both give: int @ ( int ). For a parameter only the position is kept, for
        // adjust_parameter.
        if (!parameter_) out.emplace_back("@");
        k = p.name_last;
        continue;
      }
      std::string_view w = w_[k];
      // Besides the function's own list, a "(" right after ")" or "]" opens one, as in "int
      // (*f)(int n)"; its parameter names are dropped in the same way.
      bool suffix =
          k > 0 && (k == p.params_open || (w == "(" && (w_[k - 1] == ")" || w_[k - 1] == "]")));
      if (w == "(" && suffix) {
        std::size_t close = matching(w_, k);
        // An unclosed list is ended at the last word, so parameters gets a valid index.
        if (close >= n_) close = n_ - 1;
        std::vector<std::string> list = parameters(k, close);
        out.insert(out.end(), list.begin(), list.end());
        k = close;
        continue;
      }
      out.emplace_back(canonical_word(w));
    }
    if (parameter_) adjust_parameter(out, name_at);
    return out;
  }

  // "int a[]" is "int *a"; "char *const p" is "char *p".
  static void adjust_parameter(std::vector<std::string>& out, std::size_t name_at) {
    if (name_at == kAbsent) return;
    // For "int a[3]" the tokens are int [ 3 ] with name_at 1; the three from "[" to "]" are
    // replaced by "*", giving int *. Only the first bound goes, so "int a[2][3]" keeps its [3].
    if (name_at < out.size() && out[name_at] == "[") {
      std::size_t close = name_at;
      while (close < out.size() && out[close] != "]") ++close;
      if (close < out.size()) {
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(name_at),
                  out.begin() + static_cast<std::ptrdiff_t>(close + 1));
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(name_at), "*");
        ++name_at;
      }
    }
    // Walks back over the qualifiers just before the name's place. They are erased only when a "*"
    // precedes them, as these qualify the parameter itself; the const in "const char *p" stays.
    std::size_t k = name_at;
    while (k > 0 && is_qualifier(out[k - 1])) --k;
    if (k < name_at && k > 0 && out[k - 1] == "*")
      out.erase(out.begin() + static_cast<std::ptrdiff_t>(k),
                out.begin() + static_cast<std::ptrdiff_t>(name_at));
  }

  // Must stay declared before n_: members are initialised in declaration order, and the
  // constructor takes n_ from w_.size() after words has been moved from.
  std::vector<std::string_view> w_;
  std::size_t n_;
  Language language_;
  bool parameter_;
  bool stop_ = false;
  bool modified_ = false;
  std::size_t declarator_begin_ = 0;
  std::vector<std::string_view> specifier_words_;
  Declaration d_;
};

}  // namespace

Declaration analyse_declaration(const Text& text, const std::vector<Token>& tokens,
                                std::uint32_t first, std::uint32_t end, Language language) {
  std::vector<std::string_view> words;
  std::vector<std::uint32_t> indices;
  for (std::uint32_t k = first; k < end && k < tokens.size(); ++k) {
    TokenKind kind = tokens[k].kind;
    // Comments and directives are left out of both lists, so words and indices stay parallel and a
    // position in the Declaration can be looked up in its tokens.
    if (kind == TokenKind::comment || kind == TokenKind::directive) continue;
    words.push_back(spelling(text, tokens[k]));
    indices.push_back(k);
  }
  Declaration d = Analyser(std::move(words), language, false).run();
  d.tokens = std::move(indices);
  return d;
}

namespace {

// Names may hide any type behind a typedef or macro, and a tag keyword may be the visible half of
// one, so a difference in these proves nothing. "@" stands for the declared name and is excluded.
bool undecidable_word(const std::string& w) {
  return w != "@" && is_identifier_word(w) && (!is_keyword(w) || is_tag_keyword(w));
}

}  // namespace

Agreement compare_signatures(const std::vector<std::string>& declared,
                             const std::vector<std::string>& defined) {
  if (declared == defined) return Agreement::same;
  std::size_t prefix = 0;
  while (prefix < declared.size() && prefix < defined.size() && declared[prefix] == defined[prefix])
    ++prefix;
  // The common end may not overlap the common beginning, hence the limits. For ( int ) and ( int ,
  // int ) the prefix is 2 and the suffix 1, which leaves ", int" as the difference.
  std::size_t suffix = 0;
  while (suffix < declared.size() - prefix && suffix < defined.size() - prefix &&
         declared[declared.size() - 1 - suffix] == defined[defined.size() - 1 - suffix])
    ++suffix;
  bool undecided = false;
  for (const std::vector<std::string>* s : {&declared, &defined})
    for (std::size_t k = prefix; k < s->size() - suffix; ++k)
      if (undecidable_word((*s)[k])) undecided = true;
  // Both sides differ only between one "[" and its "]", as with a[] and a[4]. This is tested
  // before undecided, so a[N] against a[4] counts as bounds although N is a name.
  if (prefix > 0 && declared[prefix - 1] == "[" && suffix > 0 &&
      declared[declared.size() - suffix] == "]") {
    bool inside = true;
    for (const std::vector<std::string>* s : {&declared, &defined})
      for (std::size_t k = prefix; k < s->size() - suffix; ++k)
        if ((*s)[k] == "[" || (*s)[k] == "]") inside = false;
    if (inside) return Agreement::bounds;
  }
  return undecided ? Agreement::undecided : Agreement::contradicts;
}

std::string show_signature(const std::vector<std::string>& signature, const std::string& name) {
  std::string out;
  std::string previous;
  for (const std::string& token : signature) {
    const std::string& w = token == "@" ? name : token;
    // Decides where no space goes: the tokens int @ ( int , char * ) with the name f come out as
    // "int f(int, char *)".
    bool tight = out.empty() || w == "," || w == ")" || w == "]" || w == "[" || w == "::" ||
                 previous == "(" || previous == "[" || previous == "::" ||
                 (w == "(" && (previous == ")" || is_identifier_word(previous))) ||
                 previous == "*" || previous == "&" || previous == "&&";
    if (!tight) out += ' ';
    out += w;
    previous = w;
  }
  return out;
}

}  // namespace vorlixadopt
