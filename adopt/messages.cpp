/*
 * Formats the collected notes and refusals, and puts them in order of place. A single refusal
 * among them makes refused() true.
 */
#include "messages.h"

#include <algorithm>
#include <utility>

namespace vorlixadopt {

std::string format_message(const Message& message) {
  std::string text = message.file;
  if (message.line > 0) {
    text += ':';
    text += std::to_string(message.line);
  }
  text += message.refusal ? ": " : ": note: ";
  text += message.text;
  return text;
}

void Messages::sort_by_place() {
  std::vector<std::string> files;
  for (const Message& message : list_)
    if (std::find(files.begin(), files.end(), message.file) == files.end())
      files.push_back(message.file);
  auto rank = [&](const Message& m) {
    return std::pair(std::find(files.begin(), files.end(), m.file) - files.begin(),
                     m.line == 0 ? ~static_cast<std::size_t>(0) : m.line);
  };
  // Stable, so messages for the same place keep the order in which they were added.
  std::stable_sort(list_.begin(), list_.end(),
                   [&](const Message& a, const Message& b) { return rank(a) < rank(b); });
}

bool Messages::refused() const {
  for (const Message& message : list_)
    if (message.refusal) return true;
  return false;
}

}  // namespace vorlixadopt
