/*
 * Keeps two copies of the record, the one being changed and the one last read or written, and
 * writes to disk only when they differ. Before a file is made, its entry lists the fingerprints it
 * may have; finish narrows that list to the one found. load comes first, since it fills both
 * copies, and the current directory must by then be the header's. With the record disabled both
 * copies stay empty, so own finds nothing.
 */
#include "step_record.h"

#include <algorithm>

#include "fingerprint.h"
#include "paths.h"
#include "report.h"

namespace vorlixstep {

StepRecord::StepRecord(bool enabled, std::string header)
    : enabled_(enabled), header_(std::move(header)) {}

std::string StepRecord::load(const std::string& shown_directory, std::string* warning) {
  if (!enabled_) return "";
  bool unreadable = false;
  if (platform::Error error = read_record("", header_, &record_, &unreadable))
    return failure_text("cannot read the record of " + header_, error);
  if (unreadable)
    *warning = "warning: " + shown_directory +
               record_directory_path("", record_file_name(header_, RecordFileKind::record)) +
               " is not a record this vorlixstep reads; it starts a new one";
  // The "?" entry makes written_ differ from the empty record_, so that the next save replaces the
  // unreadable file even when nothing has been noted.
  written_ = unreadable ? Record{{{"?", "?", {}}}} : record_;
  return "";
}

// The result points into record_, so noting a new name may invalidate it.
const RecordedName* StepRecord::own(std::string_view name, const std::string& now) {
  RecordedName* entry = record_.find(name);
  if (entry == nullptr || !is_accepted(entry->fingerprints, now)) return nullptr;
  return entry;
}

std::string StepRecord::save() {
  if (!enabled_ || record_ == written_) return "";
  if (platform::Error error = write_record("", header_, record_))
    return failure_text("cannot write the record of " + header_, error);
  // Set only after a successful write, so that after a failure the next save tries again.
  written_ = record_;
  return "";
}

std::string StepRecord::note(std::string_view role, std::string_view name,
                             std::vector<std::string> fingerprints) {
  if (!enabled_) return "";
  record_.set(role, name, std::move(fingerprints));
  return save();
}

std::string StepRecord::note_output(std::string_view role, const StepFile& file,
                                    const std::string& next_fingerprint) {
  if (!enabled_) return "";
  std::string now;
  if (platform::Error error = fingerprint_of(file.path, &now))
    return failure_text("cannot examine " + file.path, error);
  // The list is built anew, not added to: a file present as A with next B gives {A, B}, whatever
  // the entry held before. A missing file with entry {A} and next A stays {A}, which leaves save
  // nothing to write.
  std::vector<std::string> fingerprints;
  // A directory or other odd thing under the name is no file to accept.
  if (now.starts_with("f:") || now.starts_with("l:")) fingerprints.push_back(now);
  // A name the build tool removed (ninja -t clean) keeps what it was: the
  // step most often writes those bytes again, and a record left as it is
  // costs no rename, which all the steps of a directory wait for.
  RecordedName* entry = record_.find(file.recorded_name);
  if (now.empty() && entry != nullptr) fingerprints = entry->fingerprints;
  if (!next_fingerprint.empty() && std::find(fingerprints.begin(), fingerprints.end(),
                                             next_fingerprint) == fingerprints.end())
    fingerprints.push_back(next_fingerprint);
  record_.set(role, file.recorded_name, std::move(fingerprints));
  return "";
}

std::string StepRecord::allow(std::string_view name, const std::string& fingerprint) {
  if (!enabled_) return "";
  RecordedName* entry = record_.find(name);
  // A name never noted stays out of the record: this widens entries but makes none.
  if (entry == nullptr) return "";
  for (const std::string& known : entry->fingerprints)
    if (known == fingerprint) return "";
  entry->fingerprints.push_back(fingerprint);
  return save();
}

std::string StepRecord::finish(const std::vector<StepFile>& written,
                               const std::vector<StepFile>& kept) {
  if (!enabled_) return "";
  for (const std::vector<StepFile>* files : {&written, &kept}) {
    for (const StepFile& file : *files) {
      RecordedName* entry = record_.find(file.recorded_name);
      if (entry == nullptr) continue;
      std::string now;
      // Returning here skips the save, so the record on disk keeps its wider lists.
      if (platform::Error error = fingerprint_of(file.path, &now))
        return failure_text("cannot examine " + file.path, error);
      if (now.empty() || now == "?") continue;  // not there: nothing to note
      // What the step wrote is taken as found, while a kept file must still match its entry, so
      // that one changed by something else is not claimed. With {A, B} noted and B on disk, the
      // entry becomes {B}.
      if (files == &written || is_accepted(entry->fingerprints, now))
        entry->fingerprints.assign(1, now);
    }
  }
  return save();
}

}  // namespace vorlixstep
