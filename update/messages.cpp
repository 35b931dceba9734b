#include "messages.h"

namespace vorlixsync {

Messages::Messages(platform::Handle handle)
    : handle_(handle), line_at_once_(platform::is_console(handle)) {}

void Messages::line(std::string_view text) {
  if (broken_) return;
  pending_.append(text);
  pending_.append("\r\n");
  if (line_at_once_) flush();
}

void Messages::flush() {
  if (broken_ || pending_.empty()) return;
  if (platform::write_all(handle_, pending_.data(), pending_.size()) != 0) broken_ = true;
  pending_.clear();
}

}  // namespace vorlixsync
