// The record one step keeps while it makes its files: each name is noted,
// with every fingerprint it may have on disk, before the step makes it, so
// that whenever the step ends the record shows what is its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record.h"

namespace vorlixstep {

// A file the step writes: the path it writes it at (from the header
// directory), and the name the record gives it.
struct StepFile {
  std::string path;
  std::string recorded_name;
};

class StepRecord {
 public:
  // For header's step in the current directory; a disabled record
  // (--no-record) reads and writes nothing.
  StepRecord(bool enabled, std::string header);

  bool enabled() const { return enabled_; }
  const std::string& header() const { return header_; }

  // Reads the record; *warning tells of a record it could not read, which
  // is started afresh (shown_directory: the directory as messages name
  // it). Gives "" or why the record cannot be used.
  std::string load(const std::string& shown_directory, std::string* warning);

  // What name is (a recorded entry whose fingerprints hold what is there
  // now), or nullptr for a name the step did not make or that changed.
  const RecordedName* own(std::string_view name, const std::string& now);

  // Notes that the step is about to make name: any of the fingerprints
  // may be found there until finish(). Written at once when it changes the
  // record.
  std::string note(std::string_view role, std::string_view name,
                   std::vector<std::string> fingerprints);

  // Notes, without writing the record yet, a file the step takes over and
  // rewrites (header, stamp, depfile): what is there now, and the bytes it
  // will hold (next_fingerprint; "" when not known yet).
  std::string note_output(std::string_view role, const StepFile& file,
                          const std::string& next_fingerprint);

  // Writes what was noted when it changes the record.
  std::string save();

  // Adds a fingerprint name may have from now on.
  std::string allow(std::string_view name, const std::string& fingerprint);

  // Notes what each name is now, once the step has made them all: each of
  // written is what the step left there; each of kept, where it is still
  // what the record shows.
  std::string finish(const std::vector<StepFile>& written, const std::vector<StepFile>& kept);

 private:
  bool enabled_;
  std::string header_;
  Record record_;
  Record written_;
};

}  // namespace vorlixstep
