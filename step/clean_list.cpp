#include "clean_list.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "fingerprint.h"
#include "paths.h"
#include "record.h"
#include "report.h"
#include "small_file.h"
#include "step_record.h"
#include "stream_text.h"

namespace vorlixstep {

namespace {

// One pass over the records below the directories given.
class RecordVisitor {
 public:
  virtual ~RecordVisitor() = default;
  // The files of one record directory, by the header they belong to.
  virtual void visit(const std::string& directory, const std::string& header,
                     const std::vector<RecordFile>& files) = 0;
  // After the last header of a record directory.
  virtual void done(const std::string& directory) { (void)directory; }
  bool failed = false;

 protected:
  void fail(const std::string& reason) {
    report_line(reason);
    failed = true;
  }
};

void visit_record_directory(const std::string& directory, RecordVisitor& visitor) {
  std::vector<std::string> names;
  const std::string records = record_directory_path(directory);
  if (platform::Error error = platform::list_directory(records.c_str(), &names)) {
    report_line(failure_text("cannot list " + records, error));
    visitor.failed = true;
    return;
  }
  std::vector<RecordFile> files;
  for (const std::string& name : names)
    if (std::optional<RecordFile> file = record_file_of(name)) files.push_back(*file);
  std::sort(files.begin(), files.end(), [](const RecordFile& a, const RecordFile& b) {
    return a.header != b.header ? a.header < b.header : a.kind < b.kind;
  });
  for (std::size_t first = 0; first < files.size();) {
    std::size_t end = first;
    while (end < files.size() && files[end].header == files[first].header) ++end;
    visitor.visit(directory, files[first].header,
                  std::vector<RecordFile>(files.begin() + static_cast<long>(first),
                                          files.begin() + static_cast<long>(end)));
    first = end;
  }
  visitor.done(directory);
}

void walk(const std::string& directory, RecordVisitor& visitor) {
  std::vector<std::string> names;
  if (platform::Error error = platform::list_directory(directory.c_str(), &names)) {
    report_line(failure_text("cannot list " + directory, error));
    visitor.failed = true;
    return;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    // Hidden directories (.git and the like) hold no header directories.
    if (name.starts_with('.') && name != kRecordDirectory) continue;
    std::string path = join_path(directory, name);
    platform::EntryType type;
    if (platform::entry_type(path.c_str(), &type) || type != platform::EntryType::directory)
      continue;  // gone meanwhile, or no directory: nothing of a record
    if (name == kRecordDirectory)
      visit_record_directory(directory, visitor);
    else
      walk(path, visitor);
  }
}

// Each directory given: one that does not exist holds nothing to visit.
int visit_all(const StepOptions& options, RecordVisitor& visitor) {
  for (const std::string& directory : options.arguments) {
    platform::EntryType type;
    platform::Error error = platform::entry_type(directory.c_str(), &type);
    if (!error && type == platform::EntryType::missing) continue;
    if (!error && type != platform::EntryType::directory && type != platform::EntryType::link) {
      report_line(directory + " is not a directory");
      visitor.failed = true;
      continue;
    }
    walk(directory, visitor);
  }
  return visitor.failed ? 1 : 0;
}

bool has(const std::vector<RecordFile>& files, RecordFileKind kind) {
  return std::any_of(files.begin(), files.end(),
                     [kind](const RecordFile& file) { return file.kind == kind; });
}

// Reads one header's record; false (with the failure reported) when it
// cannot be used.
bool read_for(const std::string& directory, const std::string& header, Record* record,
              bool* failed) {
  bool unreadable = false;
  if (platform::Error error = read_record(directory, header, record, &unreadable)) {
    report_line(failure_text("cannot read the record of " + join_path(directory, header), error));
    *failed = true;
    return false;
  }
  if (unreadable) {
    report_line("warning: " +
                record_directory_path(directory, record_file_name(header, RecordFileKind::record)) +
                " is not a record this vorlixstep reads; what it names is left");
    return false;
  }
  return true;
}

class Cleaner : public RecordVisitor {
 public:
  explicit Cleaner(std::vector<std::string> keep) : keep_(std::move(keep)) {}

  void visit(const std::string& directory, const std::string& header,
             const std::vector<RecordFile>& files) override {
    if (std::find(keep_.begin(), keep_.end(), header) != keep_.end()) return;
    if (has(files, RecordFileKind::record)) clean_record(directory, header);
    // The record directory's own files of this header: the step's by their place.
    for (RecordFileKind kind : {RecordFileKind::record_temporary, RecordFileKind::link_temporary,
                                RecordFileKind::copy_temporary}) {
      if (!has(files, kind)) continue;
      std::string path = record_directory_path(directory, record_file_name(header, kind));
      platform::Error error = platform::remove_file(path.c_str());
      if (error && error.number != ENOENT) fail(failure_text("cannot remove " + path, error));
    }
  }

  void done(const std::string& directory) override {
    // Removed when empty; files of kept headers (or anyone's) keep it.
    (void)platform::remove_directory(record_directory_path(directory).c_str());
  }

 private:
  // Removes what the record names, then the record unless some stay.
  void clean_record(const std::string& directory, const std::string& header) {
    Record record;
    bool read_failed = false;
    if (!read_for(directory, header, &record, &read_failed)) {
      failed = failed || read_failed;
      return;
    }
    Record left;
    for (const RecordedName& entry : record.names) {
      const std::string path = join_path(directory, entry.name);
      std::string now;
      if (platform::Error error = fingerprint_of(path, &now)) {
        fail(failure_text("cannot examine " + path, error));
        left.names.push_back(entry);
        continue;
      }
      if (now.empty()) continue;  // gone already
      if (!is_accepted(entry.fingerprints, now)) {
        report_line("warning: " + path + " was changed since vorlixstep made it; it is left");
        continue;  // the user's now
      }
      platform::Error error = platform::remove_file(path.c_str());
      if (error && error.number != ENOENT) {
        fail(failure_text("cannot remove " + path, error));
        left.names.push_back(entry);
      }
    }
    if (!left.names.empty()) {
      if (platform::Error error = write_record(directory, header, left))
        fail(failure_text("cannot write the record of " + join_path(directory, header), error));
      return;
    }
    const std::string path =
        record_directory_path(directory, record_file_name(header, RecordFileKind::record));
    platform::Error error = platform::remove_file(path.c_str());
    if (error && error.number != ENOENT) fail(failure_text("cannot remove " + path, error));
  }

  std::vector<std::string> keep_;
};

class Lister : public RecordVisitor {
 public:
  void visit(const std::string& directory, const std::string& header,
             const std::vector<RecordFile>& files) override {
    if (!has(files, RecordFileKind::record)) return;
    Record record;
    bool read_failed = false;
    if (!read_for(directory, header, &record, &read_failed)) {
      failed = failed || read_failed;
      return;
    }
    for (const RecordedName& entry : record.names) {
      const std::string path = join_path(directory, entry.name);
      std::string now;
      if (platform::Error error = fingerprint_of(path, &now)) {
        fail(failure_text("cannot examine " + path, error));
        continue;
      }
      if (!is_accepted(entry.fingerprints, now)) continue;
      if (path.find_first_of("\n\r") != std::string::npos) {
        report_line("warning: a name with a line end is left out: " + path);
        continue;
      }
      listing += path + "\n";
    }
  }

  std::string listing;
};

}  // namespace

int run_clean(const StepOptions& options) {
  std::vector<std::string> keep = options.keep;
  if (!options.keep_file.empty()) {
    std::string text;
    if (platform::Error error = read_small_file(options.keep_file, &text))
      return report_failure("", failure_text("cannot read " + options.keep_file, error));
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = std::min(text.find('\n', at), text.size());
      std::string name = text.substr(at, end - at);
      if (!name.empty() && name.back() == '\r') name.pop_back();
      if (!name.empty()) keep.push_back(std::move(name));
      at = end + 1;
    }
  }
  Cleaner cleaner(std::move(keep));
  return visit_all(options, cleaner);
}

int run_list(const StepOptions& options) {
  Lister lister;
  int status = visit_all(options, lister);
  if (platform::Error error = write_text(platform::standard_output(), lister.listing))
    return report_failure("", failure_text("cannot write to standard output", error));
  return status;
}

}  // namespace vorlixstep
