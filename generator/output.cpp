#include "output.h"

#include <cerrno>
#include <cstring>

#include "text_line.h"

namespace vorlix {

BufferedStream::BufferedStream(platform::Sink& sink, const Diagnostics& diagnostics)
    : sink_(sink), diagnostics_(diagnostics), line_at_once_(sink.is_console()) {}

void BufferedStream::note_filled_blocks_slowly() {
  Position now = diagnostics_.position();
  for (; next_block_end_ <= offset_ + used_; next_block_end_ += kBlock)
    filled_at_[(next_block_end_ - 1) / kBlock - offset_ / kBlock] = now;
}

platform::Error BufferedStream::append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == kCapacity) {
      if (platform::Error error = flush()) return error;
    }
    std::size_t take = std::min(bytes.size(), kCapacity - used_);
    std::memcpy(buffer_ + used_, bytes.data(), take);
    used_ += take;
    note_filled_blocks();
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
  if (size <= kCapacity - used_ && !line_at_once_) {
    // Nearly every line fits into the block as it is.
    char* out = buffer_ + used_;
    if (!first.empty()) std::memcpy(out, first.data(), first.size());
    if (!second.empty()) std::memcpy(out + first.size(), second.data(), second.size());
    out[size - 2] = '\r';
    out[size - 1] = '\n';
    used_ += size;
    note_filled_blocks();
    return {};
  }
  if (platform::Error error = append(first)) return error;
  if (platform::Error error = append(second)) return error;
  return end_line();
}

platform::Error BufferedStream::write_text_line(std::string_view text) {
  if (platform::Error error =
          platform::put_text_line(text, [this](std::string_view piece) { return append(piece); }))
    return error;
  return line_at_once_ ? flush() : platform::Error{};
}

// Writes out the first size bytes held and keeps the rest; after a failure
// nothing more is kept, as a failed block is dropped, not written twice.
platform::Error BufferedStream::write_out(std::size_t size) {
  failed_block_filled_at_.reset();
  if (size == 0) return {};
  std::size_t written = 0;
  platform::Error error = sink_.write(buffer_, size, &written);
  if (error) {
    std::uint64_t failed_block = (offset_ + written) / kBlock;
    if ((failed_block + 1) * kBlock <= offset_ + used_)
      failed_block_filled_at_ = filled_at_[failed_block - offset_ / kBlock];
    size = used_;
  }
  // What stays is at most a block that has not filled: no moment to keep.
  if (size < used_) std::memmove(buffer_, buffer_ + size, used_ - size);
  offset_ += size;
  used_ -= size;
  return error;
}

platform::Error BufferedStream::flush() { return write_out(used_); }

platform::Error BufferedStream::flush_filled_blocks() {
  std::uint64_t filled_end = (offset_ + used_) / kBlock * kBlock;
  return write_out(filled_end > offset_ ? static_cast<std::size_t>(filled_end - offset_) : 0);
}

namespace {

// "error on print", named at the line during which the failing block filled.
[[noreturn]] void fail_on_print(const Diagnostics& diagnostics, const BufferedStream& stream,
                                platform::Error error) {
  if (std::optional<Position> filled_at = stream.failed_block_filled_at())
    diagnostics.fail_at(*filled_at, "error on print", error);
  diagnostics.fail("error on print", error);
}

}  // namespace

void ReportOutput::write_line(std::string_view text) {
  if (platform::Error error = stream_.write_text_line(text))
    fail_on_print(diagnostics_, stream_, error);
}

void ReportOutput::flush() {
  if (platform::Error error = stream_.flush()) fail_on_print(diagnostics_, stream_, error);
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

platform::Error HeaderOutput::close_file() {
  if (file_ == platform::kNoHandle) return {};
  platform::Error error = platform::close_handle(file_);
  file_ = platform::kNoHandle;
  return error;
}

BufferedStream& HeaderOutput::stream() {
  if (stream_ != nullptr) return *stream_;
  if (name_ == kReportStreamName) return *(stream_ = &standard_output_->stream());
  if (platform::Error error = open_file())
    diagnostics_.fail("output file \"" + name_ + "\"", error);
  return *(stream_ = &file_stream_.emplace(file_sink_.emplace(file_), diagnostics_));
}

void HeaderOutput::write_line(std::string_view first, std::string_view second) {
  BufferedStream& out = stream();
  if (platform::Error error = out.write_line(first, second))
    fail_on_print(diagnostics_, out, error);
}

void HeaderOutput::write_text_line(std::string_view text) {
  BufferedStream& out = stream();
  if (platform::Error error = out.write_text_line(text)) fail_on_print(diagnostics_, out, error);
}

void HeaderOutput::close() {
  if (stream_ == nullptr || closed_) return;
  closed_ = true;
  platform::Error flushed = stream_->flush();
  platform::Error closed = close_file();
  // A block that filled while a line was written failed then; only the
  // last, partial block is written by the close itself.
  if (flushed && stream_->failed_block_filled_at()) fail_on_print(diagnostics_, *stream_, flushed);
  if (platform::Error error = flushed ? flushed : closed)
    diagnostics_.fail("error on stream \"" + name_ + "\"", error);
}

std::optional<std::string> HeaderOutput::earlier_write_failure() {
  if (stream_ == nullptr || closed_) return std::nullopt;
  platform::Error error = stream_->flush_filled_blocks();
  if (!error) return std::nullopt;
  // Only filled blocks were written, so the failing one has its moment.
  Position filled_at = stream_->failed_block_filled_at().value_or(diagnostics_.position());
  return diagnostics_.diagnostic_line_at(filled_at, "error on print", error);
}

void HeaderOutput::close_quietly() {
  if (stream_ == nullptr || closed_) return;
  closed_ = true;
  // The run is already ending with a diagnostic; a second failure adds nothing.
  (void)stream_->flush();
  (void)close_file();
}

}  // namespace vorlix
