// Byte sources for the reader tests: given bytes handed out in chunks.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "line_reader.h"
#include "output_sink.h"

namespace vorlix::testing_support {

// Where the diagnostics of the tests' runs go: the tests read them from
// the exceptions that end the runs.
inline platform::Sink& no_errors() {
  static platform::DiscardSink sink;
  return sink;
}

// Hands out its bytes in reads of the sizes that chunk_size chooses, then
// either reports end of input or fails with error.
class ChunkedSource : public ByteSource {
 public:
  ChunkedSource(std::string data, std::function<std::size_t()> chunk_size, int error = 0)
      : data_(std::move(data)),
        chunk_size_(std::move(chunk_size)),
        error_(platform::error_number(error)) {}
  ChunkedSource(std::string data, std::size_t chunk, int error = 0)
      : ChunkedSource(
            std::move(data), [chunk] { return chunk; }, error) {}

  platform::Error read(char* buffer, std::size_t size, std::size_t* count) override {
    *count = 0;
    if (offset_ == data_.size()) return error_;
    std::size_t take = std::min({size, chunk_size_(), data_.size() - offset_});
    std::memcpy(buffer, data_.data() + offset_, take);
    offset_ += take;
    *count = take;
    return {};
  }

 private:
  std::string data_;
  std::function<std::size_t()> chunk_size_;
  platform::Error error_;
  std::size_t offset_ = 0;
};

}  // namespace vorlix::testing_support
