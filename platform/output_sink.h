// Where a program's text goes: a handle of this interface, or a text in
// memory that the caller reads afterwards (a program core run inside
// another program). The one way the programs' buffered streams write.
#pragma once

#include <cstddef>
#include <string>

#include "platform.h"

namespace platform {

class Sink {
 public:
  virtual ~Sink() = default;
  // Writes all size bytes; *written (when given) is how many went out,
  // also when the write fails.
  virtual Error write(const void* bytes, std::size_t size, std::size_t* written = nullptr) = 0;
  // True when a person reads what is written as it comes (a console).
  virtual bool is_console() const = 0;
};

// A handle: a file, a pipe or a console.
class HandleSink final : public Sink {
 public:
  explicit HandleSink(Handle handle) : handle_(handle) {}
  Error write(const void* bytes, std::size_t size, std::size_t* written = nullptr) override {
    return write_all(handle_, bytes, size, written);
  }
  bool is_console() const override { return platform::is_console(handle_); }

 private:
  Handle handle_;
};

// A text that everything written is appended to, in order; never fails.
class TextSink final : public Sink {
 public:
  explicit TextSink(std::string* text) : text_(text) {}
  Error write(const void* bytes, std::size_t size, std::size_t* written = nullptr) override {
    text_->append(static_cast<const char*>(bytes), size);
    if (written != nullptr) *written = size;
    return {};
  }
  bool is_console() const override { return false; }

 private:
  std::string* text_;
};

// Nowhere: what is written is dropped.
class DiscardSink final : public Sink {
 public:
  Error write(const void*, std::size_t size, std::size_t* written = nullptr) override {
    if (written != nullptr) *written = size;
    return {};
  }
  bool is_console() const override { return false; }
};

}  // namespace platform
