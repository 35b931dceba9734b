// Text-mode output: every line end becomes CR LF. Writes are buffered in
// large blocks and every write, flush and close is checked. A failed write
// is reported as a stream of 1024-byte blocks meets it: at the line during
// which the failing block filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fatal.h"
#include "output_sink.h"
#include "platform.h"

namespace vorlix {

// The size of the blocks the header is written in.
inline constexpr std::size_t kOutputBlockSize = 64 * 1024;

// A buffered byte stream into one sink; errors are returned as numbers.
//
// The block a failure falls in tells when the run would have met it had
// each 1024-byte block been written as soon as it filled: the moment each
// block filled is kept until it is written, so the large writes change
// when a failure is found, never what is reported.
class BufferedStream {
 public:
  static constexpr std::size_t kBlock = 1024;

  BufferedStream(platform::Sink& sink, const Diagnostics& diagnostics);
  BufferedStream(const BufferedStream&) = delete;
  BufferedStream& operator=(const BufferedStream&) = delete;

  // Appends the pieces, which hold no line feed, and a CR LF; a console gets
  // each line at once.
  platform::Error write_line(std::string_view first, std::string_view second = {});
  // The same for a text that may hold line feeds (a name can): each one
  // becomes a CR LF too.
  platform::Error write_text_line(std::string_view text);
  // Writes out everything held; what fails is dropped, not written twice.
  platform::Error flush();
  // Writes out the blocks that have filled, keeping the last partial one.
  platform::Error flush_filled_blocks();
  // After a failed flush: when the failing block filled, if it had.
  std::optional<Position> failed_block_filled_at() const { return failed_block_filled_at_; }

 private:
  static constexpr std::size_t kCapacity = kOutputBlockSize;

  platform::Error append(std::string_view bytes);
  platform::Error end_line();
  platform::Error write_out(std::size_t size);
  // Notes the moment for every block that the last bytes filled.
  void note_filled_blocks() {
    if (offset_ + used_ >= next_block_end_) note_filled_blocks_slowly();
  }
  void note_filled_blocks_slowly();

  platform::Sink& sink_;
  const Diagnostics& diagnostics_;
  bool line_at_once_;
  std::size_t used_ = 0;
  std::uint64_t offset_ = 0;  // of buffer_[0] in the stream
  std::uint64_t next_block_end_ = kBlock;
  std::optional<Position> failed_block_filled_at_;
  // When each block ending in the buffer filled, from the one holding offset_.
  Position filled_at_[kCapacity / kBlock + 1];
  char buffer_[kCapacity];
};

// The report lines, on standard output for the program.
class ReportOutput {
 public:
  ReportOutput(const Diagnostics& diagnostics, platform::Sink& sink)
      : diagnostics_(diagnostics), stream_(sink, diagnostics) {}
  void write_line(std::string_view text);
  void flush();
  BufferedStream& stream() { return stream_; }

 private:
  const Diagnostics& diagnostics_;
  BufferedStream stream_;
};

// How the header output's file comes to be.
enum class HeaderFile {
  truncated,  // created, or an existing file emptied in place
  fresh,      // an existing name removed first, then a new file of its own
};

// The header output's name for the report's stream (standard output).
inline constexpr std::string_view kReportStreamName = "-";

// The header output, opened by its first write; kReportStreamName is the
// report's stream.
class HeaderOutput {
 public:
  HeaderOutput(const Diagnostics& diagnostics, ReportOutput* standard_output, std::string name,
               HeaderFile kind)
      : diagnostics_(diagnostics),
        standard_output_(standard_output),
        name_(std::move(name)),
        kind_(kind) {}
  HeaderOutput(const HeaderOutput&) = delete;
  HeaderOutput& operator=(const HeaderOutput&) = delete;

  void write_line(std::string_view first, std::string_view second = {});
  void write_text_line(std::string_view text);
  // Writes out and closes; a name never written is left alone.
  void close();
  // Before a fatal diagnostic of another cause: the diagnostic of a write
  // failure that filled blocks would have met first, if any.
  std::optional<std::string> earlier_write_failure();
  // After a fatal diagnostic: keep what was written, report nothing more.
  void close_quietly();
  const std::string& name() const { return name_; }

 private:
  BufferedStream& stream();
  platform::Error open_file();
  platform::Error close_file();

  const Diagnostics& diagnostics_;
  ReportOutput* standard_output_;
  std::string name_;
  HeaderFile kind_;
  BufferedStream* stream_ = nullptr;
  platform::Handle file_ = platform::kNoHandle;
  bool closed_ = false;
  std::optional<platform::HandleSink> file_sink_;
  std::optional<BufferedStream> file_stream_;
};

}  // namespace vorlix
