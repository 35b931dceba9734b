#include "sync.h"

#include "messages.h"
#include "platform.h"
#include "program_name.h"
#include "text_compare.h"

namespace vorlixsync {

namespace {

constexpr int kReplaced = 0;
constexpr int kUnchanged = 1;

// The same fixed memory whatever the size of the files.
alignas(64) char first_block[kCompareBlockSize];
alignas(64) char second_block[kCompareBlockSize];

// Everything one run needs to report.
struct Run {
  Messages& messages;
  std::string name;  // the program name in messages
  std::string file1;
  std::string file2;
};

int show_usage(Run& run) {
  run.messages.line("Usage: " + run.name + " file1 file2   compares file1 and file2");
  run.messages.line("       If the files are identical, file2 is erased.");
  run.messages.line("       If the files are different, file2 replaces file1.");
  run.messages.line("       If file1 does not exist, file2 is renamed to file1.");
  return kUnchanged;
}

// file1 is absent: file2 takes its name unless the name has been taken since.
int create(Run& run, platform::Error existence_error) {
  platform::Error rename_error = platform::rename_no_replace(run.file2.c_str(), run.file1.c_str());
  // The trace shows the error number left by the last failure: the rename's,
  // or else the existence test's.
  platform::Error shown_error = rename_error ? rename_error : existence_error;
  run.messages.line(run.file2 + " " + run.file1 + " " + (rename_error ? "-1" : "0") + " " +
                    std::to_string(shown_error.number));
  if (rename_error) {
    run.messages.line(run.name + ": Can't rename " + run.file2 + " to " + run.file1);
    return kUnchanged;
  }
  run.messages.line(run.file1 + " created.");
  return kReplaced;
}

void close_after_reading(platform::Handle handle) {
  // Nothing was written through it, so a failing close loses nothing.
  (void)platform::close_handle(handle);
}

// Keeps file1 for the same text, otherwise replaces it by file2 in one step,
// so that no reader ever finds file1 missing.
int act_on(Run& run, TextComparison comparison) {
  switch (comparison) {
    case TextComparison::first_unreadable:
      run.messages.line(run.name + ": Can't read " + run.file1);
      return kUnchanged;
    case TextComparison::second_unreadable:
      run.messages.line(run.name + ": Can't read " + run.file2);
      return kUnchanged;
    case TextComparison::equal:
      // A candidate left behind does no harm: the next run replaces it.
      (void)platform::remove_file(run.file2.c_str());
      run.messages.line("No change.");
      return kUnchanged;
    case TextComparison::different:
      break;
  }
  if (platform::rename_replace(run.file2.c_str(), run.file1.c_str())) {
    run.messages.line(run.name + ": Can't replace " + run.file1);
    return kUnchanged;
  }
  run.messages.line(run.file1 + " updated.");
  return kReplaced;
}

int compare_and_act(Run& run) {
  platform::Handle first = platform::kNoHandle;
  // A FIFO or socket is refused rather than waited on.
  if (platform::open_at_hand_for_reading(run.file1.c_str(), &first)) {
    run.messages.line(run.name + ": Can't open " + run.file1);
    return kUnchanged;
  }
  platform::Handle second = platform::kNoHandle;
  if (platform::open_at_hand_for_reading(run.file2.c_str(), &second)) {
    close_after_reading(first);
    run.messages.line(run.name + ": Can't open " + run.file2);
    return kUnchanged;
  }
  // One file under two names holds the same text, and deleting either name
  // could lose the only copy; names that may be one file count as one.
  bool same = run.file1 == run.file2;
  if (!same && platform::same_file(run.file1.c_str(), run.file2.c_str(), &same)) same = true;
  if (same) {
    close_after_reading(first);
    close_after_reading(second);
    run.messages.line("No change.");
    return kUnchanged;
  }
  TextComparison comparison = compare_texts(first, first_block, second, second_block);
  // Closed before any delete or rename, which some systems refuse on open files.
  close_after_reading(first);
  close_after_reading(second);
  return act_on(run, comparison);
}

int sync_files(Run& run) {
  platform::Error existence_error = platform::query_attributes(run.file1.c_str());
  if (existence_error) return create(run, existence_error);
  return compare_and_act(run);
}

}  // namespace

int sync(const SyncRequest& request) {
  platform::HandleSink standard_output(platform::standard_output());
  Messages messages(request.messages != nullptr ? *request.messages : standard_output);
  Run run{messages, request.program_name, request.file1, request.file2};
  int status = sync_files(run);
  messages.flush();
  return status;
}

int run(const std::vector<std::string>& arguments) {
  const char* invoked_as = arguments.empty() ? nullptr : arguments[0].c_str();
  std::string name = program_name(platform::program_path(invoked_as));
  if (arguments.size() == 3) return sync({name, arguments[1], arguments[2]});
  platform::HandleSink standard_output(platform::standard_output());
  Messages messages(standard_output);
  Run run{messages, name, {}, {}};
  int status = show_usage(run);
  messages.flush();
  return status;
}

}  // namespace vorlixsync
