// Fingerprints: what a name was when the step made it, so that a later run
// can tell the step's own files from files put there since.
//   "f:SIZE:HASH"  a file of SIZE bytes whose bytes hash to HASH
//   "l:TEXT"       a symbolic link whose text is TEXT
//   "*"            any file (a temporary being written)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace vorlixstep {

inline constexpr std::string_view kAnyFile = "*";

// The fingerprint of a file's bytes, fed piece by piece.
class FileFingerprint {
 public:
  void add(std::string_view bytes);
  std::string text() const;

 private:
  std::uint64_t hash_ = 14695981039346656037ull;  // 64-bit FNV-1a
  std::uint64_t size_ = 0;
};

// The fingerprint of a file holding exactly these bytes.
std::string bytes_fingerprint(std::string_view bytes);

// The fingerprint of a link whose text is target.
std::string link_fingerprint(std::string_view target);

// What the name is now, examined without following a link: its
// fingerprint, "" when it does not exist, "?" for a directory or anything
// else that is neither a file nor a link (no fingerprint ever matches it).
platform::Error fingerprint_of(const std::string& path, std::string* fingerprint);

// True when found (from fingerprint_of) is one of the accepted fingerprints.
bool is_accepted(const std::vector<std::string>& accepted, std::string_view found);

}  // namespace vorlixstep
