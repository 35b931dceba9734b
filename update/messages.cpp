#include "messages.h"

#include "text_line.h"

namespace vorlixsync {

Messages::Messages(platform::Handle handle)
    : handle_(handle), line_at_once_(platform::is_console(handle)) {}

void Messages::line(std::string_view text) {
  if (broken_) return;
  // Written as text: a line end inside a file name becomes CR LF as well.
  platform::append_text_line(text, &pending_);
  if (line_at_once_) flush();
}

void Messages::flush() {
  if (broken_ || pending_.empty()) return;
  if (platform::write_all(handle_, pending_.data(), pending_.size())) broken_ = true;
  pending_.clear();
}

}  // namespace vorlixsync
