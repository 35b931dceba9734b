/*
 * Puts new contents in place of a file by writing a sibling and renaming it. Each step after the
 * creation runs only while no problem is recorded, and the first problem is the one returned; from
 * then on the sibling is removed instead of renamed. Being in the same directory, the sibling can
 * be renamed without crossing file systems.
 */
#include "replace.h"

#include <cerrno>

namespace vorlixadopt {

namespace {

constexpr int kNameTries = 100;

std::string because(const std::string& what, platform::Error error) {
  std::string text = platform::error_text(error);
  return text.empty() ? what : what + ": " + text;
}

}  // namespace

std::string replace_file(const std::string& path, const std::string& bytes,
                         const platform::FileIdentity& read_as) {
  bool link = false;
  if (platform::Error error = platform::query_link(path.c_str(), &link))
    return because("cannot examine it", error);
  // Renaming over a link would put a file in its place.
  if (link) return "it is a symbolic link: name the file it leads to";
  std::string temporary;
  platform::Handle handle = platform::kNoHandle;
  platform::Error created;
  for (int k = 0; k < kNameTries; ++k) {
    // For "a.c" the names are "a.c.adopt~", then "a.c.adopt1~" up to "a.c.adopt99~". Only a name
    // already taken leads to the next one.
    temporary = path + (k == 0 ? std::string(".adopt~") : ".adopt" + std::to_string(k) + "~");
    created = platform::create_new(temporary.c_str(), &handle);
    if (!created || created.number != EEXIST) break;
  }
  if (created) return because("cannot create " + temporary, created);
  std::string problem;
  if (platform::Error error = platform::write_all(handle, bytes.data(), bytes.size()))
    problem = because("cannot write " + temporary, error);
  // Closes the handle even after a failed write. A close error counts too, as some systems report
  // a late write failure only there.
  if (platform::Error error = platform::close_handle(handle); error && problem.empty())
    problem = because("cannot write " + temporary, error);
  if (problem.empty()) {
    if (platform::Error error = platform::copy_file_mode(path.c_str(), temporary.c_str()))
      problem = because("cannot give " + temporary + " its permissions", error);
  }
  if (problem.empty()) {
    // Checked last, just before the rename, to catch changes made during the steps above.
    platform::FileIdentity now;
    platform::Error error = platform::file_identity(path.c_str(), &now);
    if (error)
      problem = because("cannot examine it", error);
    else if (!(now == read_as))
      problem = "it changed while it was adopted";
  }
  if (problem.empty()) {
    if (platform::Error error = platform::rename_replace(temporary.c_str(), path.c_str()))
      problem = because("cannot rename " + temporary + " over it", error);
  }
  // The temporary file is ours; a failure to remove it leaves it for the user.
  if (!problem.empty()) (void)platform::remove_file(temporary.c_str());
  return problem;
}

}  // namespace vorlixadopt
