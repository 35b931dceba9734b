#include "output.h"

#include <cstring>

namespace vorlix {

BufferedStream::BufferedStream(platform::Handle handle)
    : handle_(handle), line_at_once_(platform::is_console(handle)) {}

int BufferedStream::append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == sizeof buffer_) {
      if (int error = flush()) return error;
    }
    std::size_t take = std::min(bytes.size(), sizeof buffer_ - used_);
    std::memcpy(buffer_ + used_, bytes.data(), take);
    used_ += take;
    bytes.remove_prefix(take);
  }
  return 0;
}

int BufferedStream::end_line() {
  if (int error = append("\r\n")) return error;
  return line_at_once_ ? flush() : 0;
}

int BufferedStream::write_line(std::string_view first, std::string_view second) {
  std::size_t size = first.size() + second.size() + 2;
  if (size <= sizeof buffer_ - used_ && !line_at_once_) {
    // Nearly every line fits into the block as it is.
    char* out = buffer_ + used_;
    if (!first.empty()) std::memcpy(out, first.data(), first.size());
    if (!second.empty()) std::memcpy(out + first.size(), second.data(), second.size());
    out[size - 2] = '\r';
    out[size - 1] = '\n';
    used_ += size;
    return 0;
  }
  if (int error = append(first)) return error;
  if (int error = append(second)) return error;
  return end_line();
}

int BufferedStream::write_text_line(std::string_view text) {
  for (std::size_t lf; (lf = text.find('\n')) != std::string_view::npos;) {
    if (int error = append(text.substr(0, lf))) return error;
    if (int error = append("\r\n")) return error;
    text.remove_prefix(lf + 1);
  }
  if (int error = append(text)) return error;
  return end_line();
}

int BufferedStream::flush() {
  if (used_ == 0) return 0;
  std::size_t size = used_;
  used_ = 0;  // a failed block is dropped, not written twice
  written_ += size;
  return platform::write_all(handle_, buffer_, size);
}

void ReportOutput::write_line(std::string_view text) {
  if (int error = stream_.write_text_line(text)) diagnostics_.fail("error on print", error);
}

void ReportOutput::flush() {
  if (int error = stream_.flush()) diagnostics_.fail("error on print", error);
}

BufferedStream& HeaderOutput::stream() {
  if (stream_ != nullptr) return *stream_;
  if (name_ == "-") return *(stream_ = &standard_output_->stream());
  if (int error = platform::open_for_rewriting(name_.c_str(), &file_))
    diagnostics_.fail("output file \"" + name_ + "\"", error);
  return *(stream_ = &file_stream_.emplace(file_));
}

void HeaderOutput::write_line(std::string_view first, std::string_view second) {
  if (int error = stream().write_line(first, second)) diagnostics_.fail("error on print", error);
}

void HeaderOutput::write_text_line(std::string_view text) {
  if (int error = stream().write_text_line(text)) diagnostics_.fail("error on print", error);
}

// Writes out what is buffered, cuts the file behind it and closes it.
int HeaderOutput::finish() {
  closed_ = true;
  int error = stream_->flush();
  if (file_ != platform::kNoHandle) {
    if (error == 0) error = platform::cut_to_size(file_, stream_->written());
    int close_error = platform::close_handle(file_);
    file_ = platform::kNoHandle;
    if (error == 0) error = close_error;
  }
  return error;
}

void HeaderOutput::close() {
  if (stream_ == nullptr || closed_) return;
  if (int error = finish()) diagnostics_.fail("error on stream \"" + name_ + "\"", error);
}

void HeaderOutput::close_quietly() {
  if (stream_ == nullptr || closed_) return;
  // The run is already ending with a diagnostic; a second failure adds nothing.
  (void)finish();
}

}  // namespace vorlix
