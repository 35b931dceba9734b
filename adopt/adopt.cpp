/*
 * Searches for a marked version of a source whose generated header declares what a given header
 * declares, by rendering and checking until nothing fails. adopt reads the two files and refuses a
 * pair that is one file; adopt_bytes parses them and makes a Plan. In each round the plan is
 * rendered, check_marks previews the header that text would give and compares it with the plan's
 * entries, and entries that fail go through keep_in_block before the next round. The Plan carries
 * the state between rounds, and the outcome is marked adopted only by a round without failures.
 */
#include "adopt.h"

#include <algorithm>

#include "files.h"
#include "parsed_file.h"
#include "plan.h"
#include "preview.h"
#include "render.h"

namespace vorlixadopt {

namespace {

// A generated declaration read back: what it declares and where from.
struct Generated {
  std::string key;
  std::vector<std::string> signature;
  bool c_linkage;
};

// The marked entries whose EXPORT line does not give the declaration the
// header had (its type, its name and namespaces, its linkage).
std::vector<std::size_t> check_marks(const Plan& plan, const Rendered& rendered) {
  std::vector<std::size_t> failed;
  std::vector<std::string> lines;
  Text text(rendered.bytes);
  for (std::size_t k = 0; k < text.line_count(); ++k) lines.emplace_back(text.line(k));
  HeaderPreview preview = preview_header(lines);
  std::string joined;
  for (const std::string& line : preview.lines) joined += line + "\n";
  ParsedFile header;
  header.path = "generated";
  header.language = plan.source->language;
  Messages ignored;
  // This parse reads generated text, so its messages are dropped. If it fails, by_line stays empty
  // and every mark counts as failed.
  bool readable = parse_file(header, joined, ignored);
  // Each EXPORT line's generated declaration, by the line.
  std::vector<std::vector<Generated>> by_line(lines.size() + 1);
  if (readable) {
    for (std::size_t k = 0; k < header.item_count(); ++k) {
      const Item& it = header.item(k);
      if (it.kind != ItemKind::declaration) continue;
      Declaration d = header.declaration(k);
      std::string path = header.namespace_path(k);
      std::string key = path.empty() ? d.name : path + "::" + d.name;
      // Leads from the preview's line back to the rendered line it came from, the numbering that
      // mark_lines is looked up in below.
      std::size_t from = preview.from[header.first_line(k)];
      by_line[from].push_back({key, d.signature, header.in_c_linkage(k) || d.linkage == "C"});
    }
  }
  for (std::size_t m = 0; m < rendered.marks.size(); ++m) {
    const Entry& entry = plan.entries[rendered.marks[m]];
    // One matching declaration on the line is enough, but only Agreement::same counts: undecided
    // or a different array bound fails the mark.
    bool found = false;
    if (readable && m < rendered.mark_lines.size()) {
      for (const Generated& g : by_line[rendered.mark_lines[m]])
        if (g.key == entry.key && g.c_linkage == entry.c_linkage &&
            compare_signatures(entry.declared.signature, g.signature) == Agreement::same)
          found = true;
    }
    if (!found) failed.push_back(rendered.marks[m]);
  }
  return failed;
}

}  // namespace

Outcome adopt_bytes(const Request& request, std::string source_bytes, std::string header_bytes) {
  Outcome outcome;
  ParsedFile source;
  source.path = request.source;
  source.language = language_of(request.source);
  ParsedFile header;
  header.path = request.header;
  header.language = source.language;
  bool readable = parse_file(source, std::move(source_bytes), outcome.messages);
  // parse_file stands to the left of && so that the header is parsed even when the source failed,
  // and the messages of both are collected.
  readable = parse_file(header, std::move(header_bytes), outcome.messages) && readable;
  if (!readable) return outcome;
  AdoptionSettings settings{request.include_directories};
  Plan plan = make_plan(header, source, settings, outcome.messages);
  if (outcome.messages.refused()) return outcome;
  // Marks the export rules turn into something else go back to the block,
  // until every mark declares what the header did.
  for (std::size_t round = 0; round <= plan.entries.size(); ++round) {
    // The last round changed the plan, so all of it is rendered again. Three entries allow four
    // rounds: one to give back each entry and one to check the result.
    Rendered rendered = render(plan);
    std::vector<std::size_t> failed = rendered.failed;
    if (failed.empty()) failed = check_marks(plan, rendered);
    if (failed.empty()) {
      outcome.messages.sort_by_place();
      summarize(plan, outcome.messages);
      outcome.adopted = true;
      outcome.text = std::move(rendered.bytes);
      return outcome;
    }
    std::sort(failed.begin(), failed.end());
    // unique drops only equal neighbours, so the sort has to come first; each failed entry is then
    // given back once a round.
    failed.erase(std::unique(failed.begin(), failed.end()), failed.end());
    for (std::size_t k : failed) keep_in_block(plan, k, outcome.messages);
  }
  outcome.messages.refuse(request.source, 0,
                          "no marked version of it declares what " + request.header + " declares");
  return outcome;
}

Outcome adopt(const Request& request) {
  std::string source, header;
  Outcome outcome;
  if (platform::Error error = read_file(request.source, &source))
    outcome.messages.refuse(request.source, 0, "cannot be read: " + platform::error_text(error));
  if (platform::Error error = read_file(request.header, &header))
    outcome.messages.refuse(request.header, 0, "cannot be read: " + platform::error_text(error));
  // Tested after both reads, so two unreadable files give two messages.
  if (outcome.messages.refused()) return outcome;
  bool same = false;
  // An error from same_file does not stop the adoption; only a comparison that succeeded and found
  // one file does.
  if (!platform::same_file(request.source.c_str(), request.header.c_str(), &same) && same) {
    outcome.messages.refuse(request.source, 0, "is the header itself: " + request.header);
    return outcome;
  }
  return adopt_bytes(request, std::move(source), std::move(header));
}

}  // namespace vorlixadopt
