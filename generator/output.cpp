#include "output.h"

#include <cerrno>
#include <cstring>

namespace vorlix {

BufferedStream::BufferedStream(platform::Handle handle)
    : handle_(handle), line_at_once_(platform::is_console(handle)) {}

platform::Error BufferedStream::append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == sizeof buffer_) {
      if (platform::Error error = flush()) return error;
    }
    std::size_t take = std::min(bytes.size(), sizeof buffer_ - used_);
    std::memcpy(buffer_ + used_, bytes.data(), take);
    used_ += take;
    bytes.remove_prefix(take);
  }
  return {};
}

platform::Error BufferedStream::end_line() {
  if (platform::Error error = append("\r\n")) return error;
  return line_at_once_ ? flush() : platform::Error{};
}

platform::Error BufferedStream::write_line(std::string_view first, std::string_view second) {
  std::size_t size = first.size() + second.size() + 2;
  if (size <= sizeof buffer_ - used_ && !line_at_once_) {
    // Nearly every line fits into the block as it is.
    char* out = buffer_ + used_;
    if (!first.empty()) std::memcpy(out, first.data(), first.size());
    if (!second.empty()) std::memcpy(out + first.size(), second.data(), second.size());
    out[size - 2] = '\r';
    out[size - 1] = '\n';
    used_ += size;
    return {};
  }
  if (platform::Error error = append(first)) return error;
  if (platform::Error error = append(second)) return error;
  return end_line();
}

platform::Error BufferedStream::write_text_line(std::string_view text) {
  for (std::size_t lf; (lf = text.find('\n')) != std::string_view::npos;) {
    if (platform::Error error = append(text.substr(0, lf))) return error;
    if (platform::Error error = append("\r\n")) return error;
    text.remove_prefix(lf + 1);
  }
  if (platform::Error error = append(text)) return error;
  return end_line();
}

platform::Error BufferedStream::flush() {
  if (used_ == 0) return {};
  std::size_t size = used_;
  used_ = 0;  // a failed block is dropped, not written twice
  return platform::write_all(handle_, buffer_, size);
}

void ReportOutput::write_line(std::string_view text) {
  if (platform::Error error = stream_.write_text_line(text))
    diagnostics_.fail("error on print", error);
}

void ReportOutput::flush() {
  if (platform::Error error = stream_.flush()) diagnostics_.fail("error on print", error);
}

// A fresh file is never a link or another name of an existing file, so
// writing it cannot reach anything else; a name that cannot be removed (a
// directory) fails the creation.
platform::Error HeaderOutput::open_file() {
  if (kind_ == HeaderFile::truncated) return platform::create_for_writing(name_.c_str(), &file_);
  platform::Error removed = platform::remove_file(name_.c_str());
  platform::Error created = platform::create_new(name_.c_str(), &file_);
  // The removal's error says why the name is still taken.
  if (created && removed && removed.number != ENOENT) return removed;
  return created;
}

BufferedStream& HeaderOutput::stream() {
  if (stream_ != nullptr) return *stream_;
  if (name_ == "-") return *(stream_ = &standard_output_->stream());
  if (platform::Error error = open_file())
    diagnostics_.fail("output file \"" + name_ + "\"", error);
  return *(stream_ = &file_stream_.emplace(file_));
}

void HeaderOutput::write_line(std::string_view first, std::string_view second) {
  if (platform::Error error = stream().write_line(first, second))
    diagnostics_.fail("error on print", error);
}

void HeaderOutput::write_text_line(std::string_view text) {
  if (platform::Error error = stream().write_text_line(text))
    diagnostics_.fail("error on print", error);
}

// Writes out what is buffered and closes the file.
platform::Error HeaderOutput::finish() {
  closed_ = true;
  platform::Error error = stream_->flush();
  if (file_ != platform::kNoHandle) {
    platform::Error close_error = platform::close_handle(file_);
    file_ = platform::kNoHandle;
    if (!error) error = close_error;
  }
  return error;
}

void HeaderOutput::close() {
  if (stream_ == nullptr || closed_) return;
  if (platform::Error error = finish())
    diagnostics_.fail("error on stream \"" + name_ + "\"", error);
}

void HeaderOutput::close_quietly() {
  if (stream_ == nullptr || closed_) return;
  // The run is already ending with a diagnostic; a second failure adds nothing.
  (void)finish();
}

}  // namespace vorlix
