// -i: the marked source takes the place of the source in one rename, so a
// reader finds the old text or the new one, never a part.
#pragma once

#include <string>

#include "platform.h"

namespace vorlixadopt {

// Writes bytes to a new file beside path, gives it path's permissions and
// renames it over path, unless path is no longer the file read (identity
// read_as). Returns "" or what failed; nothing is left behind on failure.
std::string replace_file(const std::string& path, const std::string& bytes,
                         const platform::FileIdentity& read_as);

}  // namespace vorlixadopt
