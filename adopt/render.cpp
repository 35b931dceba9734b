/*
 * Turns a Plan into the bytes of the marked source. Each step queues edits as byte ranges of the
 * unchanged source, so no step has to allow for text another one adds. One pass then applies them
 * in order of position. Two last steps work on the finished text: one keeps the leading comment
 * apart from what follows, the other finds the EXPORT lines. The linkage step must come before the
 * marks are written, because it leaves them the lines to put above themselves, and marks that
 * cannot be written are collected in the result.
 */
#include "render.h"

#include <algorithm>
#include <map>

#include "preview.h"
#include "text.h"
#include "words.h"

namespace vorlixadopt {

namespace {

constexpr std::size_t kNoEntry = kNowhere;

// Replaces the source bytes [begin, end) with text; begin == end inserts. entry names the mark the
// edit serves, so that a collision can be charged to it, and stays kNoEntry for the block, the
// scopes and the linkage ends.
struct Edit {
  std::size_t begin;
  std::size_t end;
  std::string text;  // line ends as "\n"
  std::size_t entry = kNoEntry;
};

// True for empty text as well, which lets a definition at column 0 count as having only blanks
// before it.
bool blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; });
}

std::string rstrip(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

// Text seen by the header only, or by the module and the header alike.
std::string header_only(const std::string& lines) {
  // By this point the module has EXPORT defined, so its compiler skips these lines while the
  // header still gets them.
  return "#ifndef EXPORT\n" + lines + "#endif\n";
}
std::string module_and_header(const std::string& lines) {
  // Undefining EXPORT opens the block to the compiler too. It has to be defined again straight
  // after, or the module would compile later header-only blocks and find EXPORT unexpanded at its
  // marks.
  return "#undef EXPORT\n#ifndef EXPORT\n" + lines + "#endif\n#define EXPORT\n";
}

// The whole lines [first, last] of a file, each ended by "\n".
std::string whole_lines(const ParsedFile& f, std::size_t first, std::size_t last) {
  std::string out;
  for (std::size_t line = first; line <= last; ++line) {
    out += f.text.line(line);
    out += '\n';
  }
  return out;
}

class Renderer {
 public:
  explicit Renderer(const Plan& plan) : plan_(plan), h_(*plan.header), s_(*plan.source) {}

  Rendered run() {
    for (std::size_t k = 0; k < plan_.entries.size(); ++k)
      if (plan_.entries[k].marked) marks_.push_back(k);
    // Source order matters twice: group_linkage takes neighbours here for neighbours in the file,
    // and find_mark_lines pairs marks with EXPORT lines by position.
    std::sort(marks_.begin(), marks_.end(), [&](std::size_t a, std::size_t b) {
      return s_.item(plan_.entries[a].definition).first <
             s_.item(plan_.entries[b].definition).first;
    });
    // Edits that begin at the same byte are applied in the order they are queued. The block
    // therefore comes ahead of anything a mark adds at that spot, and the end of a linkage run
    // ahead of a closing namespace line.
    place_block();
    for (std::size_t k : plan_.more_includes)
      edits_.push_back({line_begin(s_.first_line(k)), line_next(s_.last_line(k)), ""});
    group_linkage();
    convert_scopes();
    for (std::size_t k : marks_) mark(k);
    apply();
    // This can insert lines, so the EXPORT lines are counted only afterwards.
    tidy_leading_comment();
    find_mark_lines();
    return std::move(out_);
  }

 private:
  // A line past the last one gives the end of the file, so an edit there appends.
  std::size_t line_begin(std::size_t line) const {
    return line < s_.text.line_count() ? s_.text.span(line).begin : s_.text.bytes().size();
  }
  std::size_t line_next(std::size_t line) const {
    return line < s_.text.line_count() ? s_.text.span(line).next : s_.text.bytes().size();
  }

  // The header with what the block leaves out taken away, line by line.
  std::vector<std::string> block_body() const {
    const std::string& bytes = h_.text.bytes();
    std::vector<bool> gone(bytes.size(), false);
    for (std::size_t k = 0; k < h_.item_count(); ++k) {
      if (!plan_.left_out[k]) continue;
      const Item& it = h_.item(k);
      for (std::size_t b = h_.tokens[it.first].begin; b < h_.tokens[it.last].end; ++b)
        gone[b] = true;
    }
    std::vector<std::string> lines;
    for (std::size_t line = 0; line < h_.text.line_count(); ++line) {
      const LineSpan& span = h_.text.span(line);
      std::string kept;
      bool removed = false;
      for (std::size_t b = span.begin; b < span.end; ++b) {
        if (gone[b])
          removed = true;
        else
          kept += bytes[b];
      }
      // A line emptied by the removal disappears, whereas one that was blank already may stay as a
      // separator.
      if (removed && blank(kept)) continue;
      kept = rstrip(std::move(kept));
      // Blank lines at the top are dropped and runs of them shrink to one, including runs that
      // meet because the text between them went.
      if (kept.empty() && (lines.empty() || lines.back().empty())) continue;
      lines.push_back(std::move(kept));
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }

  std::string block_text() const {
    std::vector<std::string> body = block_body();
    // Nothing for the header before the exports: EXPORT is all the module needs.
    if (body.empty()) return "#define EXPORT\n";
    std::string text;
    // If the guard is already defined, EXPORT is defined early and the module skips the body. The
    // "#define EXPORT" at the end then repeats an identical empty macro, which the language
    // allows.
    if (plan_.guard_skip) text += "#ifdef " + plan_.guard + "\n#define EXPORT\n#endif\n";
    text += "#ifndef EXPORT\n";
    for (const std::string& line : body) text += line + "\n";
    text += "#endif\n";
    // The block is the header: an include of it later in the translation
    // unit (through another header, or a source that includes this one)
    // finds it read.
    text += "#define " + plan_.guard + "\n";
    text += "#define EXPORT\n";
    return text;
  }

  // Tries three places in turn: over the include of the header, right after the leading include,
  // and last at the plan's block line.
  void place_block() {
    std::string block = block_text();
    if (plan_.include_item != kNowhere) {
      std::size_t k = plan_.include_item;
      edits_.push_back({line_begin(s_.first_line(k)), line_next(s_.last_line(k)), block});
      return;
    }
    if (plan_.leading_include != kNowhere) {
      std::size_t after = line_next(s_.last_line(plan_.leading_include));
      edits_.push_back({after, after, block});
      return;
    }
    std::size_t line = plan_.block_line;
    std::size_t count = s_.text.line_count();
    // After the leading comment and a blank line.
    if (line < count && s_.blank_line(line)) {
      bool text_follows = line + 1 < count && !s_.blank_line(line + 1);
      edits_.push_back({line_next(line), line_next(line), block + (text_follows ? "\n" : "")});
      return;
    }
    // No blank line above at the top of the file, and none below at its end.
    std::string before = line > 0 ? "\n" : "";
    edits_.push_back(
        {line_begin(line), line_begin(line), before + block + (line < count ? "\n" : "")});
  }

  // The lines of a header's extern "C" line (with the #if around it that
  // holds nothing else); empty when its lines hold more.
  std::string wrapper_lines(std::size_t scope_line) const {
    std::size_t first = scope_line, last = scope_line;
    std::int32_t c = h_.item(scope_line).condition;
    // Taking the #if along keeps a guard such as "#ifdef __cplusplus" around the extern "C", which
    // a C compiler would reject. The conditional counts only if nothing but this line and comments
    // stands between it and its partner; an #else rules it out, and then the extern "C" line is
    // copied alone.
    if (c >= 0) {
      std::int32_t e = h_.item(static_cast<std::size_t>(c)).partner;
      bool alone = e >= 0;
      for (std::size_t k = static_cast<std::size_t>(c) + 1;
           alone && k < static_cast<std::size_t>(e); ++k)
        if (k != scope_line && h_.item(k).kind != ItemKind::comment) alone = false;
      if (alone) {
        first = static_cast<std::size_t>(c);
        last = static_cast<std::size_t>(e);
      }
    }
    if (!h_.lines_hold_only(first, last)) return "";
    return whole_lines(h_, h_.first_line(first), h_.last_line(last));
  }

  // The line before which a mark's added lines go: the first of the
  // comment lines directly above its definition.
  std::uint32_t start_token(std::size_t item) const {
    std::uint32_t t = s_.item(item).first;
    while (t > 0) {
      const Token& c = s_.tokens[t - 1];
      // A comment behind other code on the same line belongs to that code.
      bool own_line = t - 1 == 0 || s_.tokens[t - 2].last_line < c.line;
      if (c.kind != TokenKind::comment || !own_line || c.last_line + 1 < s_.tokens[t].line) break;
      --t;
    }
    return t;
  }

  // Marks under extern "C" in the header whose definitions stand outside
  // any: each run of them gets the header's extern "C" lines around it.
  void group_linkage() {
    bool cxx = s_.language == Language::cxx;
    std::size_t k = 0;
    while (k < marks_.size()) {
      const Entry& first = plan_.entries[marks_[k]];
      // Left alone are marks without C linkage or without a wrapper, those that get extern "C" on
      // their own EXPORT line, and those already inside the source's extern "C", whose lines
      // convert_scopes handles.
      if (!first.c_linkage || first.wrapper < 0 || first.needs_extern_c ||
          s_.in_c_linkage(first.definition)) {
        ++k;
        continue;
      }
      std::size_t scope = static_cast<std::size_t>(first.wrapper);
      std::string open = wrapper_lines(scope);
      std::string close = wrapper_lines(static_cast<std::size_t>(h_.item(scope).partner));
      if (open.empty() || close.empty()) {
        // The mark is still written later, only without its linkage lines; the entry in failed
        // tells the caller.
        out_.failed.push_back(marks_[k]);
        ++k;
        continue;
      }
      std::size_t end = k + 1;
      // The run goes on while the next mark has the same wrapper and the same parent scope and no
      // include stands between. A different parent would make the braces cross a namespace, and an
      // include would land inside the extern "C".
      while (end < marks_.size()) {
        const Entry& next = plan_.entries[marks_[end]];
        const Entry& previous = plan_.entries[marks_[end - 1]];
        if (!next.c_linkage || next.wrapper != first.wrapper || next.needs_extern_c ||
            s_.item(next.definition).parent != s_.item(first.definition).parent ||
            include_between(previous.definition, next.definition))
          break;
        ++end;
      }
      // A C++ module needs the linkage for its own definitions too; a C module must not see it, so
      // there it goes to the header only.
      std::string (*form)(const std::string&) = cxx ? module_and_header : header_only;
      // The opening lines wait in before_ so that mark can put them above the definition's
      // comments. The closing lines are queued at once, at the line after the run's last
      // definition.
      before_[marks_[k]] += form(open);
      const Entry& last = plan_.entries[marks_[end - 1]];
      std::size_t after = line_next(s_.last_line(last.definition));
      edits_.push_back({after, after, form(close)});
      k = end;
    }
  }

  bool include_between(std::size_t a, std::size_t b) const {
    for (std::size_t k = a + 1; k < b; ++k) {
      if (s_.item(k).kind != ItemKind::directive) continue;
      if (directive_name(s_.text, s_.tokens[s_.item(k).first]) == "include") return true;
    }
    return false;
  }

  // The source's own namespace and extern "C" lines around marks: the
  // generated header needs them too.
  void convert_scopes() {
    std::vector<std::size_t> scopes;
    for (std::size_t k : marks_) {
      // Follows the parents outward to file level, so every enclosing scope is found, not just the
      // nearest.
      for (std::int32_t p = s_.item(plan_.entries[k].definition).parent; p >= 0;
           p = s_.item(static_cast<std::size_t>(p)).parent)
        scopes.push_back(static_cast<std::size_t>(p));
    }
    std::sort(scopes.begin(), scopes.end());
    // Marks in one namespace all report it; without this its lines would be edited more than once.
    scopes.erase(std::unique(scopes.begin(), scopes.end()), scopes.end());
    for (std::size_t scope : scopes) {
      for (std::size_t k : {scope, static_cast<std::size_t>(s_.item(scope).partner)}) {
        std::size_t first = s_.first_line(k), last = s_.last_line(k);
        edits_.push_back(
            {line_begin(first), line_next(last), module_and_header(whole_lines(s_, first, last))});
      }
    }
  }

  void mark(std::size_t index) {
    const Entry& entry = plan_.entries[index];
    const Declaration& d = entry.defined;
    const Item& it = s_.item(entry.definition);
    const Token& head = s_.tokens[it.first];
    // The linkage lines come first, which puts the moved comments inside them.
    std::string added = before_[index];
    for (std::size_t c : entry.moved_comments) {
      std::string comment = whole_lines(h_, h_.first_line(c), h_.last_line(c));
      // Its whole line would bring the declaration along, so only the comment token is copied.
      if (h_.first_line(c) == h_.last_line(entry.item))  // it stood behind the declaration
        comment = std::string(h_.word(h_.item(c).first)) + "\n";
      if (!already_above(entry.definition, comment)) added += comment;
    }
    std::string export_words = "EXPORT ";
    if (entry.needs_extern_c) export_words += "extern \"C\" ";
    if (entry.needs_extern) export_words += "extern ";
    std::string_view before_head = s_.text.slice(s_.text.span(head.line).begin, head.begin);
    if (blank(before_head)) {
      // Added lines go above the comments that already stand over the definition, while EXPORT
      // goes directly before its first word.
      std::size_t start = line_begin(s_.tokens[start_token(entry.definition)].line);
      if (!added.empty()) edits_.push_back({start, start, added, index});
      edits_.push_back({head.begin, head.begin, export_words, index});
    } else {
      // The head begins a line of its own; the blanks before it go.
      std::size_t from = head.begin;
      // Starts at the end of the token before, so "} int f(void)" becomes "}" and, on the next
      // line, "EXPORT int f(void)" with no trailing blank left behind.
      if (it.first > 0 && s_.tokens[it.first - 1].last_line == head.line)
        from = s_.tokens[it.first - 1].end;
      edits_.push_back({from, head.begin, "\n" + added + export_words, index});
    }
    // Moves a leading const behind the type it qualifies: "const char *p" becomes "char const *p",
    // the same type. Here const_type_end is 2, so the word at index 1 is the one const goes after.
    if (d.leading_const && d.const_type_end != ~0u && d.const_type_end > 1) {
      const Token& word = s_.tokens[d.tokens[0]];
      const Token& next = s_.tokens[d.tokens[1]];
      // With the next word on another line only const itself is removed. The gap belongs to the
      // joining edit below, and taking it here as well would make the two edits meet and fail the
      // mark.
      std::size_t end = next.line == word.line ? next.begin : word.end;
      // Begins at the same byte as the EXPORT insertion when const is the first word, and being
      // queued later it leaves EXPORT in front.
      edits_.push_back({word.begin, end, "", index});
      std::size_t after = s_.tokens[d.tokens[d.const_type_end - 1]].end;
      edits_.push_back({after, after, " const", index});
    }
    // The words up to the parameter list (or the name) on one line.
    std::uint32_t join_to = d.tokens[entry.function ? d.params_open : d.name_first];
    for (std::uint32_t t = it.first; t < join_to; ++t) {
      const Token& a = s_.tokens[t];
      const Token& b = s_.tokens[t + 1];
      // A line break between two tokens becomes one space, or nothing after "*" or "&": "char *"
      // with "f(void)" below it becomes "char *f(void)".
      if (a.last_line < b.line) {
        std::string_view w = s_.word(t);
        edits_.push_back({a.end, b.begin, w == "*" || w == "&" ? "" : " ", index});
      }
    }
    // Nothing after the head on its last line.
    std::uint32_t last = entry.function ? d.tokens[d.declarator_end - 1] : it.last;
    if (last + 1 < s_.tokens.size()) {
      const Token& a = s_.tokens[last];
      const Token& b = s_.tokens[last + 1];
      bool comment = b.kind == TokenKind::comment && !entry.function;
      if (b.line == a.last_line && !comment) edits_.push_back({a.end, b.begin, "\n", index});
    }
  }

  // Looks for the header comment inside the comments directly above the definition, joined by line
  // ends, so it is also found as part of a longer run. With nothing above, the answer is no.
  bool already_above(std::size_t definition, const std::string& comment) const {
    std::uint32_t first = start_token(definition);
    std::string above;
    for (std::uint32_t t = first; t < s_.item(definition).first; ++t)
      above += std::string(s_.word(t)) + "\n";
    std::string trimmed;
    for (const std::string& line : split_lines(comment)) {
      std::size_t b = line.find_first_not_of(" \t");
      trimmed += (b == std::string::npos ? "" : line.substr(b)) + "\n";
    }
    return !above.empty() && above.find(trimmed) != std::string::npos;
  }

  void apply() {
    // The sort must be stable, as several steps rely on the queueing order at equal positions.
    std::stable_sort(edits_.begin(), edits_.end(),
                     [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
    std::string_view eol = s_.text.line_end();
    const std::string& bytes = s_.text.bytes();
    std::string out;
    std::size_t at = 0;
    for (const Edit& edit : edits_) {
      // After an edit of [10, 20) one that begins at 15 is dropped, while one at 20 still applies.
      // An entry can appear in failed more than once, since each dropped edit adds it.
      if (edit.begin < at) {
        // Two edits meet: the mark that made the later one goes back.
        if (edit.entry != kNoEntry) out_.failed.push_back(edit.entry);
        continue;
      }
      out.append(bytes, at, edit.begin - at);
      // Queued text uses "\n" throughout; here it takes on the source's line ends, so the file
      // does not end up with a mixture.
      for (char c : edit.text) {
        if (c == '\n')
          out += eol;
        else
          out += c;
      }
      at = std::max(at, edit.end);
    }
    out.append(bytes, at, std::string::npos);
    out_.bytes = std::move(out);
  }

  // The leading comment copy must take comment lines only, and the line it
  // consumes must not be one vorlix is to read.
  void tidy_leading_comment() {
    std::string eol(s_.text.line_end());
    // Every round adds at most one line end and then previews again, because the new line changes
    // what the comment copy takes. The number of rounds is bounded at four.
    for (int round = 0; round < 4; ++round) {
      Text text(out_.bytes);
      std::vector<std::string> lines;
      for (std::size_t k = 0; k < text.line_count(); ++k) lines.emplace_back(text.line(k));
      HeaderPreview preview = preview_header(lines);
      std::size_t insert = kNowhere;
      bool old_style = !lines.empty() && lines[0].substr(0, 2) == "/*";
      for (std::size_t k = 0; k < preview.comment_lines && insert == kNowhere; ++k) {
        const std::string& line = lines[k];
        if (old_style) {
          std::size_t close = line.find("*/");
          if (close != std::string::npos) {
            old_style = false;
            if (!blank(std::string_view(line).substr(close + 2))) insert = k;
          }
        } else {
          // Outside a block comment, each line the copy takes has to begin with "//".
          std::size_t b = line.find_first_not_of(" \t");
          if (b == std::string::npos || line.compare(b, 2, "//") != 0) insert = k;
        }
      }
      if (insert == kNowhere && preview.consumed < lines.size()) {
        std::string_view line = lines[preview.consumed];
        std::size_t b = line.find_first_not_of(" \t");
        std::string_view rest = b == std::string::npos ? "" : line.substr(b);
        if (rest.substr(0, 6) == "EXPORT" || rest.substr(0, 7) == "#ifndef")
          insert = preview.consumed;
      }
      if (insert == kNowhere) return;
      std::size_t offset = text.span(insert).begin;
      out_.bytes.insert(offset, eol);
    }
  }

  void find_mark_lines() {
    Text text(out_.bytes);
    std::vector<std::size_t> lines;
    for (std::size_t k = 0; k < text.line_count(); ++k) {
      std::string_view line = text.line(k);
      std::size_t b = line.find_first_not_of(" \t");
      if (b == std::string_view::npos) continue;
      std::string_view rest = line.substr(b);
      // The word must end here, so a line starting with "EXPORTED" does not count, nor do the
      // block's "#define EXPORT" lines, which begin with "#".
      if (rest.substr(0, 6) == "EXPORT" && (rest.size() == 6 || rest[6] == ' ' || rest[6] == '\t'))
        lines.push_back(k);
    }
    out_.marks = marks_;
    out_.mark_lines = lines;
  }

  // These refer to the caller's plan and its two files, which must outlive the renderer.
  const Plan& plan_;
  const ParsedFile& h_;
  const ParsedFile& s_;
  std::vector<std::size_t> marks_;
  // Offsets are those of the original source bytes until apply sorts and uses them.
  std::vector<Edit> edits_;
  // Keyed by the index into plan.entries, not by the position in marks_.
  std::map<std::size_t, std::string> before_;  // lines added above a mark
  Rendered out_;
};

}  // namespace

// A renderer serves one run, as run moves its result out. Both plan.header and plan.source must be
// set, since they are dereferenced at once.
Rendered render(const Plan& plan) { return Renderer(plan).run(); }

}  // namespace vorlixadopt
