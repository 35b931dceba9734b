/*
 * Settles whether a finished temporary header takes the place of the current one, and words the
 * result. The header is looked up first, and the texts are compared only when it is not reported
 * missing. The outcome is set only where the returned text is empty, so a caller must check that
 * text before handing the outcome to update_line.
 */
#include "header_update.h"

#include <cerrno>

#include "platform.h"
#include "report.h"
#include "text_compare.h"

namespace vorlixstep {

namespace {

// Static, which keeps 128 KiB off the stack. Each comparison uses the same two blocks, so two must
// not run at the same time.
alignas(64) char first_block[64 * 1024];
alignas(64) char second_block[64 * 1024];

// Whether the two files hold the same text; "" or why it is not known.
std::string same_text(const std::string& header, const std::string& temporary, bool* same) {
  platform::Handle first;
  if (platform::Error error = platform::open_at_hand_for_reading(header.c_str(), &first))
    return failure_text("cannot open " + header, error);
  platform::Handle second;
  if (platform::Error error = platform::open_at_hand_for_reading(temporary.c_str(), &second)) {
    (void)platform::close_handle(first);  // only read from
    return failure_text("cannot open " + temporary, error);
  }
  vorlixsync::TextComparison comparison =
      vorlixsync::compare_texts(first, first_block, second, second_block);
  // Only read from; closed before the rename, which some systems refuse on open files.
  (void)platform::close_handle(first);
  (void)platform::close_handle(second);
  switch (comparison) {
    case vorlixsync::TextComparison::equal:
      *same = true;
      return "";
    case vorlixsync::TextComparison::different:
      *same = false;
      return "";
    // When a file cannot be read, *same is left as it was; the returned text has to be checked
    // first.
    case vorlixsync::TextComparison::first_unreadable:
      return "cannot read " + header;
    case vorlixsync::TextComparison::second_unreadable:
      break;
  }
  return "cannot read " + temporary;
}

}  // namespace

std::string update_header(const std::string& header, const std::string& temporary,
                          HeaderUpdate* outcome) {
  platform::Error missing = platform::query_attributes(header.c_str());
  // Only these two errors count as a missing header. With another one the comparison still runs,
  // and a header that cannot be opened is reported from there.
  if (missing.number == ENOENT || missing.number == ENOTDIR) {
    if (platform::Error error = platform::rename_no_replace(temporary.c_str(), header.c_str()))
      return failure_text("cannot rename " + temporary + " to " + header, error);
    *outcome = HeaderUpdate::created;
    return "";
  }
  bool same = false;
  std::string problem = same_text(header, temporary, &same);
  if (!problem.empty()) return problem;
  if (same) {
    // A temporary left behind does no harm: the next run replaces it.
    (void)platform::remove_file(temporary.c_str());
    *outcome = HeaderUpdate::unchanged;
    return "";
  }
  // On failure the temporary is not removed here.
  if (platform::Error error = platform::rename_replace(temporary.c_str(), header.c_str()))
    return failure_text("cannot replace " + header, error);
  *outcome = HeaderUpdate::updated;
  return "";
}

std::string update_line(const std::string& header, HeaderUpdate outcome) {
  switch (outcome) {
    case HeaderUpdate::created:
      return header + " created.";
    case HeaderUpdate::updated:
      return header + " updated.";
    // Leaves the switch for the last return, whose line names no header.
    case HeaderUpdate::unchanged:
      break;
  }
  return "No change.";
}

}  // namespace vorlixstep
