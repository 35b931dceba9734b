/*
 * Moves whole files between disk, memory and other files through the platform layer, handing the
 * first failure back to the caller. A file being written is closed even after a failed write, and
 * the close's error counts when nothing failed earlier, since a write can fail as late as that.
 * Nothing is cleaned up on failure: a partly written file stays under its name, so a caller that
 * must keep the old contents goes through a temporary and a rename.
 */
#include "small_file.h"

#include "fingerprint.h"
#include "stream_text.h"

namespace vorlixstep {

platform::Error read_all(platform::Handle handle, std::string* text) {
  text->clear();
  char block[4096];
  platform::Error error;
  // count starts at 1 only to enter the loop; a read of 0 bytes is the end. 5000 bytes may come as
  // 4096, 904 and 0, the last appending nothing. After an error *text keeps what was read before
  // it.
  for (std::size_t count = 1; !error && count > 0;) {
    error = platform::read_some(handle, block, sizeof block, &count);
    if (!error) text->append(block, count);
  }
  return error;
}

platform::Error read_small_file(const std::string& path, std::string* text) {
  platform::Handle handle;
  if (platform::Error error = platform::open_for_reading(path.c_str(), &handle)) return error;
  platform::Error error = read_all(handle, text);
  // Only read from: a failing close loses nothing.
  (void)platform::close_handle(handle);
  return error;
}

platform::Error write_small_file(const std::string& path, std::string_view text) {
  platform::Handle handle;
  if (platform::Error error = platform::create_for_writing(path.c_str(), &handle)) return error;
  platform::Error error = write_text(handle, text);
  if (!error) error = platform::set_modified_now(handle);
  platform::Error closed = platform::close_handle(handle);
  return error ? error : closed;
}

platform::Error replace_small_file(const std::string& path, const std::string& temporary,
                                   std::string_view text) {
  // A failed write returns before the rename, so path keeps its old contents.
  if (platform::Error error = write_small_file(temporary, text)) return error;
  return platform::rename_replace(temporary.c_str(), path.c_str());
}

platform::Error write_new_file(const std::string& path, std::string_view text) {
  (void)platform::remove_file(path.c_str());  // a leftover; may be absent
  platform::Handle handle;
  if (platform::Error error = platform::create_new(path.c_str(), &handle)) return error;
  platform::Error error = write_text(handle, text);
  platform::Error closed = platform::close_handle(handle);
  return error ? error : closed;
}

platform::Error copy_to_new_file(const std::string& from, const std::string& to,
                                 FileFingerprint* fingerprint) {
  platform::Handle source;
  if (platform::Error error = platform::open_for_reading(from.c_str(), &source)) return error;
  platform::Handle copy;
  if (platform::Error error = platform::create_new(to.c_str(), &copy)) {
    (void)platform::close_handle(source);  // only read from
    return error;
  }
  static char block[64 * 1024];  // one copy at a time
  platform::Error error;
  for (std::size_t count = 1; !error && count > 0;) {
    error = platform::read_some(source, block, sizeof block, &count);
    if (!error) error = write_text(copy, std::string_view(block, count));
    // Fed only after the write succeeded; after an error the fingerprint covers just part of the
    // source.
    if (!error && fingerprint != nullptr) fingerprint->add(std::string_view(block, count));
  }
  (void)platform::close_handle(source);  // only read from
  platform::Error closed = platform::close_handle(copy);
  return error ? error : closed;
}

}  // namespace vorlixstep
