// What every step that writes a header (a source's header, an umbrella)
// does around it: the header directory entered, the record noting the
// header, its temporary, the stamp and the depfile before they are made,
// and at the end the depfile, the stamp and the "NAME updated." line.
#pragma once

#include <string>
#include <vector>

#include "options.h"
#include "step_record.h"

namespace vorlixstep {

class StepOutputs {
 public:
  StepOutputs(const StepOptions& options);

  // Enters the header directory and notes what the step will make; the
  // header may be rewritten by another program (any_header: a generator run
  // as a program, whose new bytes this process does not see first).
  // Gives "" or the reason the step fails.
  std::string begin(bool any_header);

  // Notes a complete temporary header before it may replace the header.
  std::string note_candidate(const std::string& temporary);

  // Writes the depfile and the stamp, notes what everything is now (the
  // header is what the step left; each of kept where it is still the
  // step's), and prints "NAME updated." when changed (unless quiet). Gives
  // "" or the reason the step fails.
  std::string complete(bool changed, bool quiet, const std::vector<StepFile>& kept);

  StepRecord& record() { return record_; }
  // The directory the step started in, and the header directory as the
  // messages name it ("" or "DIR/").
  const std::string& start() const { return start_; }
  const std::string& shown_directory() const { return shown_directory_; }
  // A path of the command line, as seen from the header directory.
  std::string from_start(const std::string& path) const;

 private:
  StepFile output(const std::string& given) const;

  const StepOptions& options_;
  StepRecord record_;
  std::string start_;
  std::string named_directory_;  // absolute, by name
  std::string shown_directory_;
  StepFile header_, temporary_, stamp_, depfile_, depfile_temporary_;
  std::string depfile_text_;
};

}  // namespace vorlixstep
