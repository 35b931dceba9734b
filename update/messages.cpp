#include "messages.h"

#include "text_line.h"

namespace vorlixsync {

Messages::Messages(platform::Sink& sink) : sink_(sink), line_at_once_(sink.is_console()) {}

void Messages::line(std::string_view text) {
  if (broken_) return;
  // Written as text: a line end inside a file name becomes CR LF as well.
  platform::append_text_line(text, &pending_);
  if (line_at_once_) flush();
}

void Messages::flush() {
  if (broken_ || pending_.empty()) return;
  if (sink_.write(pending_.data(), pending_.size())) broken_ = true;
  pending_.clear();
}

}  // namespace vorlixsync
