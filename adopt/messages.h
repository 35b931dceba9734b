// What adoption reports on standard error: notes about what it left in the
// block or added, and the reasons it refuses a module.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vorlixadopt {

struct Message {
  std::string file;
  std::size_t line = 0;  // 1-based; 0 names the file alone
  std::string text;
  bool refusal = false;
};

// "FILE:LINE: note: TEXT" for a note, "FILE:LINE: TEXT" for a refusal.
std::string format_message(const Message& message);

class Messages {
 public:
  void note(std::string file, std::size_t line, std::string text) {
    list_.push_back({std::move(file), line, std::move(text), false});
  }
  void refuse(std::string file, std::size_t line, std::string text) {
    list_.push_back({std::move(file), line, std::move(text), true});
  }
  bool refused() const;
  const std::vector<Message>& list() const { return list_; }
  // By file and line, messages about a whole file after those of its lines.
  void sort_by_place();

 private:
  std::vector<Message> list_;
};

}  // namespace vorlixadopt
