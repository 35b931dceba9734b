// Whole small files (records, stamps, depfiles, lists of names), read and
// written in one piece with every call checked.
#pragma once

#include <string>
#include <string_view>

#include "platform.h"

namespace vorlixstep {

// Reads what handle gives, up to its end, into *text.
platform::Error read_all(platform::Handle handle, std::string* text);

// Reads the whole file into *text.
platform::Error read_small_file(const std::string& path, std::string* text);

// Creates or truncates path, writes text and makes its modification time
// now (truncating an empty file need not change it; a stamp must).
platform::Error write_small_file(const std::string& path, std::string_view text);

// Writes text to temporary, then renames it over path in one step, so that
// path is always either the old file or the whole new one.
platform::Error replace_small_file(const std::string& path, const std::string& temporary,
                                   std::string_view text);

// Writes text to path as a new file: a file of that name, a leftover, is
// removed first, and nothing but the new file is ever written (not what a
// link of that name leads to).
platform::Error write_new_file(const std::string& path, std::string_view text);

class FileFingerprint;

// Copies the bytes of from into the new file to (which must not exist),
// feeding them to *fingerprint when given.
platform::Error copy_to_new_file(const std::string& from, const std::string& to,
                                 FileFingerprint* fingerprint = nullptr);

}  // namespace vorlixstep
