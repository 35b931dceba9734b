/*
 * Splits a token list into the top-level items of a C or C++ file in one pass: declarations,
 * definitions, scope lines, directives and comments. One stack holds the open brackets and another
 * the open conditionals, while pending_ marks where the unfinished declaration began. A ";" or the
 * "}" of a function body turns the pending tokens into an item. The first problem stops the pass,
 * and what is still open at the end is judged last.
 */
#include "structure.h"

#include <string_view>

#include "words.h"

namespace vorlixadopt {

ConditionalRole conditional_role(std::string_view name) {
  if (name == "if" || name == "ifdef" || name == "ifndef") return ConditionalRole::open;
  if (name == "elif" || name == "else" || name == "elifdef" || name == "elifndef")
    return ConditionalRole::middle;
  if (name == "endif") return ConditionalRole::close;
  return ConditionalRole::none;
}

namespace {

// A scope keeps its contents at top level. The "}" of a body ends a definition, while that of an
// aggregate leaves the declaration running to its ";", as in "struct s { int a; } x;".
enum class Role : std::uint8_t { scope, body, aggregate, paren, bracket };

// token is the opening bracket, used in messages and as the start of a body.
struct Open {
  Role role;
  std::uint32_t token;
  std::int32_t item;  // a scope's scope_open item
};

// An open conditional: what the nesting was at its #if, so that an #else
// branch that would undo the first branch's braces is passed over.
struct Conditional {
  // The item of the #if, or kInnerCondition when it stands inside a declaration or body and so has
  // no item.
  std::int32_t item;
  std::size_t depth;
  bool pending;
};

class Parser {
 public:
  Parser(const Text& text, const std::vector<Token>& tokens) : text_(text), tokens_(tokens) {}

  Structure run() {
    for (std::uint32_t i = 0; i < tokens_.size() && !result_.problem; ++i) {
      const Token& t = tokens_[i];
      if (skipping_ > 0) {
        if (t.kind == TokenKind::directive) skip_directive(i);
        continue;
      }
      if (t.kind == TokenKind::directive) {
        directive(i);
      } else if (t.kind == TokenKind::comment) {
        // A comment inside a declaration gets no item; the declaration's token range covers it.
        if (at_top() && pending_ == kNone) add_simple(ItemKind::comment, i);
      } else {
        code(i);
      }
    }
    if (!result_.problem) finish();
    return std::move(result_);
  }

 private:
  std::string_view word(std::uint32_t i) const { return spelling(text_, tokens_[i]); }

  bool at_top() const { return nest_.empty() || nest_.back().role == Role::scope; }

  // Inside a declaration or a function's head, not its body.
  bool in_head() const {
    for (auto it = nest_.rbegin(); it != nest_.rend() && it->role != Role::scope; ++it)
      if (it->role == Role::body) return false;
    return true;
  }

  std::int32_t scope_item() const {
    for (auto it = nest_.rbegin(); it != nest_.rend(); ++it)
      if (it->role == Role::scope) return it->item;
    return -1;
  }

  std::int32_t condition() const { return conditionals_.empty() ? -1 : conditionals_.back().item; }

  // Setting the problem is what ends the loop in run, so callers return right after it.
  void fail(std::uint32_t token, std::string text) {
    result_.problem = Problem{tokens_[token].line, std::move(text)};
  }

  std::int32_t add(Item item) {
    result_.items.push_back(std::move(item));
    return static_cast<std::int32_t>(result_.items.size() - 1);
  }

  std::int32_t add_simple(ItemKind kind, std::uint32_t token) {
    Item item;
    item.kind = kind;
    item.first = item.last = token;
    item.parent = scope_item();
    item.condition = condition();
    return add(std::move(item));
  }

  // Does nothing while a declaration is running. The conditional is recorded here, so the item
  // belongs to the one it began in, even if it ends elsewhere.
  void start_pending(std::uint32_t i) {
    if (pending_ != kNone) return;
    pending_ = i;
    pending_condition_ = condition();
    pending_depth_ = conditionals_.size();
    pending_split_ = after_cut_ && tokens_[i].line <= cut_line_ + 1;
    pending_old_style_ = false;
    after_cut_ = false;
  }

  // Also ends the pending state. The parent is the scope innermost at the call, so a body must be
  // popped before it and a new scope pushed after it.
  Item pending_item(ItemKind kind, std::uint32_t last) {
    Item item;
    item.kind = kind;
    item.first = pending_;
    item.last = last;
    item.parent = scope_item();
    item.condition = pending_condition_;
    item.split = pending_split_;
    item.old_style = pending_old_style_;
    pending_ = kNone;
    return item;
  }

  // The code tokens from the pending declaration's start up to end.
  std::vector<std::string_view> pending_words(std::uint32_t end) const {
    std::vector<std::string_view> words;
    for (std::uint32_t k = pending_; k < end; ++k) {
      TokenKind kind = tokens_[k].kind;
      if (kind != TokenKind::comment && kind != TokenKind::directive) words.push_back(word(k));
    }
    return words;
  }

  void directive(std::uint32_t i) {
    std::string_view name = directive_name(text_, tokens_[i]);
    ConditionalRole role = conditional_role(name);
    std::int32_t item = -1;
    bool top = at_top() && pending_ == kNone;
    if (role == ConditionalRole::open) {
      if (top) item = add_simple(ItemKind::directive, i);
      // Pushed after its item is made, so the #if itself is filed under the conditional around it.
      conditionals_.push_back({top ? item : kInnerCondition, nest_.size(), pending_ != kNone});
    } else if (role == ConditionalRole::middle) {
      if (conditionals_.empty()) return fail(i, std::string(1, '#').append(name) + " without #if");
      if (top) add_simple(ItemKind::directive, i);
      const Conditional& open = conditionals_.back();
      // The first branch changed the nesting: the others would change it
      // again, so they are read as text until the #endif.
      if (open.depth != nest_.size() || open.pending != (pending_ != kNone)) skipping_ = 1;
    } else if (role == ConditionalRole::close) {
      if (conditionals_.empty()) return fail(i, "#endif without #if");
      cut_at_conditional_end(i);
      // The cut may just have ended the pending declaration, so the #endif can now be at top
      // level.
      top = at_top() && pending_ == kNone;
      if (top) close_conditional(add_simple(ItemKind::directive, i));
      conditionals_.pop_back();
    } else if (top) {
      add_simple(ItemKind::directive, i);
    }
    // A directive inside a declaration marks it as split; one inside a function body does not.
    if (pending_ != kNone && in_head()) pending_split_ = true;
  }

  // Text begun inside a conditional that is still open at its #endif, at
  // the nesting of its #if, is no declaration that continues outside (such
  // as lines for another tool under "#ifdef mkinit"): it ends there, and
  // what follows is not taken for a declaration of its own.
  void cut_at_conditional_end(std::uint32_t endif) {
    // Nothing is cut if the declaration began before this #if or a bracket is still open. One
    // begun inside the outermost conditional has pending_depth_ 1 against a stack size of 1 and
    // passes; one begun before it has 0.
    if (pending_ == kNone || pending_depth_ < conditionals_.size() ||
        conditionals_.back().depth != nest_.size() || conditionals_.back().pending)
      return;
    // Ends at the last code token, leaving out comments after it.
    Item item = pending_item(ItemKind::declaration, last_code_token_);
    item.unterminated = true;
    add(std::move(item));
    after_cut_ = true;
    cut_line_ = tokens_[endif].line;
  }

  void close_conditional(std::int32_t endif_item) {
    std::int32_t open = conditionals_.back().item;
    // An #if without an item has no partner to link.
    if (open >= 0) {
      result_.items[static_cast<std::size_t>(open)].partner = endif_item;
      result_.items[static_cast<std::size_t>(endif_item)].partner = open;
    }
  }

  void skip_directive(std::uint32_t i) {
    ConditionalRole role = conditional_role(directive_name(text_, tokens_[i]));
    if (role == ConditionalRole::open) {
      // Nested conditionals are only counted: from 1, an inner #if makes 2 and its #endif 1 again,
      // so only the outer #endif reaches 0. An #elif or #else on the way changes nothing, so all
      // later branches are passed over.
      ++skipping_;
    } else if (role == ConditionalRole::close) {
      if (--skipping_ == 0) {
        if (at_top() && pending_ == kNone) close_conditional(add_simple(ItemKind::directive, i));
        conditionals_.pop_back();
      }
    }
  }

  void code(std::uint32_t i) {
    last_code_token_ = i;
    std::string_view w = word(i);
    if (!at_top()) return inner(i, w);
    if (w == "{") {
      start_pending(i);
      return open_brace(i);
    }
    if (w == "}") {
      if (nest_.empty()) return fail(i, "this '}' closes nothing");
      if (pending_ != kNone)
        return fail(pending_, "this declaration has no end before the '}' at line " +
                                  std::to_string(tokens_[i].line + 1));
      Item close;
      close.kind = ItemKind::scope_close;
      close.first = close.last = i;
      // At top level a nonempty stack has a scope on top, so this index is valid. The pop comes
      // before the parent is read, which gives both scope lines the same parent.
      std::int32_t open = nest_.back().item;
      nest_.pop_back();
      close.parent = scope_item();
      close.condition = condition();
      close.partner = open;
      std::int32_t closed = add(std::move(close));
      result_.items[static_cast<std::size_t>(open)].partner = closed;
      return;
    }
    if (w == ";") {
      // A stray ";" makes no item.
      if (pending_ == kNone) return;
      if (old_style_parameters(i)) {
        // The declaration stays pending, so the parameter declarations and the body become part of
        // one definition.
        pending_old_style_ = true;
        return;
      }
      add(pending_item(ItemKind::declaration, i));
      return;
    }
    if (w == ")" || w == "]") return fail(i, "this '" + std::string(w) + "' closes nothing");
    start_pending(i);
    if (w == "(") nest_.push_back({Role::paren, i, -1});
    if (w == "[") nest_.push_back({Role::bracket, i, -1});
  }

  void open_brace(std::uint32_t i) {
    std::vector<std::string_view> head = pending_words(i);
    if (!head.empty() && (head[0] == "namespace" ||
                          (head.size() > 1 && head[0] == "inline" && head[1] == "namespace"))) {
      std::string name;
      // Words are joined without blanks: "namespace a::b" gives "a::b", and an unnamed namespace
      // gives an empty name.
      for (std::size_t k = head[0] == "inline" ? 2 : 1; k < head.size(); ++k) name += head[k];
      return open_scope(i, ScopeKind::name_space, name);
    }
    if (head.size() == 2 && head[0] == "extern" && head[1].size() >= 2 && head[1][0] == '"')
      return open_scope(i, ScopeKind::linkage, std::string(head[1].substr(1, head[1].size() - 2)));
    // "NAME { ... }" at file scope is no C: text for a macro or another
    // tool, which ends with its "}".
    bool lone_name = head.size() == 1 && is_identifier_word(head[0]) && !is_keyword(head[0]);
    nest_.push_back(
        {looks_like_function_head(head) || lone_name ? Role::body : Role::aggregate, i, -1});
  }

  void open_scope(std::uint32_t brace, ScopeKind kind, std::string name) {
    Item item = pending_item(ItemKind::scope_open, brace);
    item.scope = kind;
    item.scope_name = std::move(name);
    nest_.push_back({Role::scope, brace, add(std::move(item))});
  }

  void inner(std::uint32_t i, std::string_view w) {
    // Braces inside a body are pushed as aggregates, so only the body's own "}" ends the
    // definition.
    if (w == "{") return nest_.push_back({Role::aggregate, i, -1});
    if (w == "(") return nest_.push_back({Role::paren, i, -1});
    if (w == "[") return nest_.push_back({Role::bracket, i, -1});
    char close = w == "}" ? '{' : w == ")" ? '(' : w == "]" ? '[' : '\0';
    if (close == '\0') return;
    Open open = nest_.back();
    char opened = open.role == Role::paren ? '(' : open.role == Role::bracket ? '[' : '{';
    if (opened != close)
      return fail(i, "this '" + std::string(w) + "' does not match the '" + std::string(1, opened) +
                         "' at line " + std::to_string(tokens_[open.token].line + 1));
    nest_.pop_back();
    if (open.role == Role::body && at_top()) {
      Item item = pending_item(ItemKind::definition, i);
      item.body = open.token;
      add(std::move(item));
    }
  }

  // "int f(a, b) int a; char *b; {": the ";" ends a parameter declaration.
  bool old_style_parameters(std::uint32_t end) const {
    // After the first parameter declaration the rest need no test.
    if (pending_old_style_) return true;
    std::vector<std::string_view> words = pending_words(end);
    std::size_t open = 0;
    while (open < words.size() && words[open] != "(") ++open;
    // In "int f(a, b) int a;" the "(" is word 2, with the name f before it. The loop stops at the
    // ")" at word 6, and word 7, int, begins a parameter declaration. A list like "(int a)" or
    // "(void)" fails on its keyword, and "()" for having no names.
    if (open == 0 || open >= words.size() || !is_identifier_word(words[open - 1])) return false;
    std::size_t k = open + 1;
    bool names = false;
    for (; k < words.size() && words[k] != ")"; ++k) {
      if (words[k] == ",") continue;
      if (!is_identifier_word(words[k]) || is_keyword(words[k])) return false;
      names = true;
    }
    if (!names || k + 1 >= words.size()) return false;
    std::string_view after = words[k + 1];
    // The "__" test keeps a prototype followed by "__attribute__" from passing as an old-style
    // head.
    return is_type_keyword(after) || after == "struct" || after == "union" || after == "enum" ||
           after == "register" || after == "const" ||
           (is_identifier_word(after) && !is_keyword(after) && after.substr(0, 2) != "__");
  }

  void finish() {
    if (!nest_.empty()) {
      const Open& open = nest_.back();
      char c = open.role == Role::paren ? '(' : open.role == Role::bracket ? '[' : '{';
      return fail(open.token, "this '" + std::string(1, c) + "' is never closed");
    }
    if (!conditionals_.empty()) {
      std::int32_t item = conditionals_.back().item;
      std::size_t line =
          item >= 0 ? tokens_[result_.items[static_cast<std::size_t>(item)].first].line : 0;
      result_.problem = Problem{line, "this #if is never closed"};
      return;
    }
    // Code left without a ";" becomes an unterminated item running to the last token. Something
    // pending means there is at least one token, so the subtraction cannot wrap.
    if (pending_ != kNone) {
      Item item =
          pending_item(ItemKind::declaration, static_cast<std::uint32_t>(tokens_.size() - 1));
      item.unterminated = true;
      add(std::move(item));
    }
  }

  const Text& text_;
  const std::vector<Token>& tokens_;
  Structure result_;
  std::vector<Open> nest_;
  std::vector<Conditional> conditionals_;
  // Zero while reading; otherwise the number of conditionals to close before reading resumes,
  // counting the one whose branch is passed over.
  int skipping_ = 0;
  // First token of the unfinished declaration, or kNone between declarations.
  std::uint32_t pending_ = kNone;
  std::int32_t pending_condition_ = -1;
  std::size_t pending_depth_ = 0;
  std::uint32_t last_code_token_ = 0;
  bool after_cut_ = false;
  std::size_t cut_line_ = 0;
  bool pending_split_ = false;
  bool pending_old_style_ = false;
};

}  // namespace

Structure parse_structure(const Text& text, const std::vector<Token>& tokens) {
  return Parser(text, tokens).run();
}

}  // namespace vorlixadopt
