#include "report.h"

#include <string>

#include "platform.h"
#include "stream_text.h"

namespace vorlixstep {

// Standard error is the last place left to report to: its failures can only
// change nothing.

void report_lines(std::string_view text) { (void)write_text(platform::standard_error(), text); }

void report_line(std::string_view text) { report_lines("vorlixstep: " + std::string(text) + "\n"); }

std::string failure_text(const std::string& what, platform::Error error) {
  std::string reason = platform::error_text(error);
  return reason.empty() ? what : what + ": " + reason;
}

int report_failure(std::string_view output, std::string_view reason) {
  report_lines(output);
  report_line(reason);
  return 1;
}

}  // namespace vorlixstep
