// The source as a byte source: opened at the first read, closed at its end.
#pragma once

#include <string>

#include "fatal.h"
#include "line_reader.h"
#include "platform.h"

namespace vorlix {

class SourceFile final : public ByteSource {
 public:
  // An empty name reads standard input. A diagnostic about opening the
  // file calls it shown_name (the name the run was given for it).
  SourceFile(Diagnostics& diagnostics, std::string name, std::string shown_name)
      : diagnostics_(diagnostics), name_(std::move(name)), shown_name_(std::move(shown_name)) {}
  ~SourceFile() override;
  platform::Error read(char* buffer, std::size_t size, std::size_t* count) override;
  // The name the file is opened by; "" for standard input.
  const std::string& name() const { return name_; }

 private:
  enum class State { NotOpen, Open, Done };
  Diagnostics& diagnostics_;
  std::string name_;
  std::string shown_name_;
  State state_ = State::NotOpen;
  platform::Handle handle_ = platform::kNoHandle;
  bool owned_ = false;
  void finish();
};

}  // namespace vorlix
