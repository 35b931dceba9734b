// Lines written as text, the one way both programs write them: every line
// feed inside a line becomes CR LF, and the line ends with CR LF.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"

namespace platform {

// Hands text to write as one line, piece by piece: the bytes between its
// line feeds, each followed by "\r\n". Stops at the first piece whose write
// fails and returns that error.
template <typename Write>
Error put_text_line(std::string_view text, Write&& write) {
  for (std::size_t lf; (lf = text.find('\n')) != std::string_view::npos;) {
    if (Error error = write(text.substr(0, lf))) return error;
    if (Error error = write(std::string_view("\r\n"))) return error;
    text.remove_prefix(lf + 1);
  }
  if (Error error = write(text)) return error;
  return write(std::string_view("\r\n"));
}

// Appends text as one line to *out.
inline void append_text_line(std::string_view text, std::string* out) {
  (void)put_text_line(text, [out](std::string_view piece) {  // appending cannot fail
    out->append(piece);
    return Error{};
  });
}

}  // namespace platform
