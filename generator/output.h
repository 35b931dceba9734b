// Text-mode output: every line end becomes CR LF. Writes are buffered in
// large blocks and every write, flush and close is checked.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "fatal.h"
#include "platform.h"

namespace vorlix {

// A buffered byte stream over one handle; errors are returned as numbers.
class BufferedStream {
 public:
  explicit BufferedStream(platform::Handle handle);
  BufferedStream(const BufferedStream&) = delete;
  BufferedStream& operator=(const BufferedStream&) = delete;

  // Appends the pieces, which hold no line feed, and a CR LF; a console gets
  // each line at once.
  platform::Error write_line(std::string_view first, std::string_view second = {});
  // The same for a text that may hold line feeds (a name can): each one
  // becomes a CR LF too.
  platform::Error write_text_line(std::string_view text);
  platform::Error flush();

 private:
  platform::Error append(std::string_view bytes);
  platform::Error end_line();

  platform::Handle handle_;
  bool line_at_once_;
  std::size_t used_ = 0;
  char buffer_[64 * 1024];
};

// Standard output for report lines.
class ReportOutput {
 public:
  explicit ReportOutput(const Diagnostics& diagnostics)
      : diagnostics_(diagnostics), stream_(platform::standard_output()) {}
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

// The header output, opened by its first write; "-" is standard output.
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
  // After a fatal diagnostic: keep what was written, report nothing more.
  void close_quietly();
  const std::string& name() const { return name_; }

 private:
  BufferedStream& stream();
  platform::Error open_file();
  platform::Error finish();

  const Diagnostics& diagnostics_;
  ReportOutput* standard_output_;
  std::string name_;
  HeaderFile kind_;
  BufferedStream* stream_ = nullptr;
  platform::Handle file_ = platform::kNoHandle;
  bool closed_ = false;
  std::optional<BufferedStream> file_stream_;
};

}  // namespace vorlix
