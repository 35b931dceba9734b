/*
 * Hands out bytes through a state that only moves forward, NotOpen to Open to Done; once Done, a
 * read gives zero bytes and no error.
 */
#include "source_file.h"

namespace vorlix {

SourceFile::~SourceFile() { finish(); }

void SourceFile::finish() {
  // Everything has been read; a failing close cannot change the header.
  if (owned_) (void)platform::close_handle(handle_);
  // The destructor calls this again after end of input; the cleared flag keeps the handle from
  // being closed twice.
  owned_ = false;
  state_ = State::Done;
}

platform::Error SourceFile::read(char* buffer, std::size_t size, std::size_t* count) {
  *count = 0;
  if (state_ == State::NotOpen) {
    if (name_.empty()) {
      // owned_ stays false here, so finish() leaves standard input open.
      handle_ = platform::standard_input();
    } else if (platform::Error error = platform::open_for_reading(name_.c_str(), &handle_)) {
      diagnostics_.report_unopenable_source(shown_name_, error);
      state_ = State::Done;
      return {};
    } else {
      owned_ = true;
    }
    state_ = State::Open;
  }
  if (state_ == State::Done) return {};
  if (platform::Error error = platform::read_some(handle_, buffer, size, count)) return error;
  if (*count == 0) finish();
  return {};
}

}  // namespace vorlix
