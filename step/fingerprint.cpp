/*
 * Turns file bytes, link texts and directory entries into short strings that can be recorded and
 * later compared for equality. fingerprint_of looks at the entry's type first and then hashes a
 * file in blocks or reads a link's text; is_accepted compares its result with the recorded
 * strings. The prefixes "f:" and "l:" keep a file from ever matching a link.
 */
#include "fingerprint.h"

#include <algorithm>
#include <cstdio>

namespace vorlixstep {

void FileFingerprint::add(std::string_view bytes) {
  for (char c : bytes) {
    // Without the cast, a byte from 0x80 up could be sign-extended and flip the high bits of the
    // hash on platforms where char is signed.
    hash_ ^= static_cast<unsigned char>(c);
    hash_ *= 1099511628211ull;
  }
  size_ += bytes.size();
}

std::string FileFingerprint::text() const {
  char text[64];
  // The longest text takes 39 characters (2, 20 digits, 1 and 16), so it fits. No bytes at all
  // give "f:0:cbf29ce484222325".
  std::snprintf(text, sizeof text, "f:%llu:%016llx", static_cast<unsigned long long>(size_),
                static_cast<unsigned long long>(hash_));
  return text;
}

std::string bytes_fingerprint(std::string_view bytes) {
  FileFingerprint fingerprint;
  fingerprint.add(bytes);
  return fingerprint.text();
}

std::string link_fingerprint(std::string_view target) {
  std::string fingerprint("l:");
  fingerprint.append(target);
  return fingerprint;
}

namespace {

platform::Error file_fingerprint(const std::string& path, std::string* fingerprint) {
  platform::Handle handle;
  if (platform::Error error = platform::open_for_reading(path.c_str(), &handle)) return error;
  static char block[64 * 1024];  // one fingerprint at a time
  FileFingerprint bytes;
  platform::Error error;
  // count starts at 1 only to enter the loop; a read of 0 bytes is the end of the file.
  for (std::size_t count = 1; !error && count > 0;) {
    error = platform::read_some(handle, block, sizeof block, &count);
    if (!error) bytes.add(std::string_view(block, count));
  }
  // Only read from: a failing close loses nothing.
  (void)platform::close_handle(handle);
  if (!error) *fingerprint = bytes.text();
  return error;
}

}  // namespace

platform::Error fingerprint_of(const std::string& path, std::string* fingerprint) {
  platform::EntryType type;
  if (platform::Error error = platform::entry_type(path.c_str(), &type)) return error;
  switch (type) {
    case platform::EntryType::missing:
      fingerprint->clear();
      return {};
    case platform::EntryType::file:
      return file_fingerprint(path, fingerprint);
    case platform::EntryType::link: {
      std::string target;
      if (platform::Error error = platform::read_link(path.c_str(), &target)) return error;
      *fingerprint = link_fingerprint(target);
      return {};
    }
    case platform::EntryType::directory:
    case platform::EntryType::other:
      break;
  }
  fingerprint->assign(1, '?');  // (not from a literal: GCC 12 warns wrongly there)
  return {};
}

bool is_accepted(const std::vector<std::string>& accepted, std::string_view found) {
  // Refused before the list is searched, so that even a recorded "" or "?" accepts nothing.
  if (found.empty() || found == "?") return false;
  return std::any_of(accepted.begin(), accepted.end(), [found](const std::string& one) {
    return one == found || (one == kAnyFile && found.starts_with("f:"));
  });
}

}  // namespace vorlixstep
