// The tool's messages: text lines ending in CR LF (on standard output),
// buffered until the end unless they go to a console.
#pragma once

#include <string>
#include <string_view>

#include "output_sink.h"

namespace vorlixsync {

class Messages {
 public:
  explicit Messages(platform::Sink& sink);
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;

  // Adds one line, every line end in it as CR LF; a console gets it at once.
  void line(std::string_view text);

  // Writes what is pending. A failed write drops it and every later line:
  // the file outcome, not the messages, decides the exit status.
  void flush();

 private:
  platform::Sink& sink_;
  bool line_at_once_;
  bool broken_ = false;
  std::string pending_;
};

}  // namespace vorlixsync
