// Adoption of one module: the marked source whose generated header
// declares what the module's hand-written header declares.
#pragma once

#include <string>
#include <vector>

#include "messages.h"

namespace vorlixadopt {

struct Request {
  std::string source;
  std::string header;
  std::vector<std::string> include_directories;  // where includes are looked for
};

struct Outcome {
  bool adopted = false;  // false: refused, or a file could not be read
  std::string text;      // the marked source
  Messages messages;
};

Outcome adopt(const Request& request);

// The same on bytes already read.
Outcome adopt_bytes(const Request& request, std::string source, std::string header);

}  // namespace vorlixadopt
