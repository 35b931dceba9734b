// The platform call behind -i: a file gets another's permissions.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform.h"

namespace {

// Creates a one-byte file in the test's temporary directory and returns its path. A leftover of
// the same name is removed first, and that result is ignored since there may be none. A failed
// step is reported, but the path is still returned.
std::string make_file(const std::string& name) {
  std::string path = testing::TempDir() + name;
  (void)platform::remove_file(path.c_str());
  platform::Handle handle;
  EXPECT_FALSE(platform::create_new(path.c_str(), &handle)) << path;
  EXPECT_FALSE(platform::write_all(handle, "x", 1));
  EXPECT_FALSE(platform::close_handle(handle));
  return path;
}

#ifdef _WIN32
#include <windows.h>

TEST(CopyFileMode, TheHiddenAttributeGoesOverAndReadOnlyDoesNot) {
  std::string from = make_file("adopt_mode_from"), to = make_file("adopt_mode_to");
  ASSERT_TRUE(SetFileAttributesA(from.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(platform::copy_file_mode(from.c_str(), to.c_str()));
  DWORD given = GetFileAttributesA(to.c_str());
  EXPECT_TRUE(given & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(given & FILE_ATTRIBUTE_READONLY);
  // Clears both attributes on the source, so the second copy must take hidden away from the
  // target: the copy clears as well as sets.
  ASSERT_TRUE(SetFileAttributesA(from.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(platform::copy_file_mode(from.c_str(), to.c_str()));
  EXPECT_FALSE(GetFileAttributesA(to.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  (void)platform::remove_file(from.c_str());
  (void)platform::remove_file(to.c_str());
}
#else
#include <sys/stat.h>

TEST(CopyFileMode, TheModeBitsGoOver) {
  std::string from = make_file("adopt_mode_from"), to = make_file("adopt_mode_to");
  // 04711 carries the set-user-ID bit, so special bits are checked beside the ordinary ones; each
  // pass also has to replace the mode the previous one left.
  for (mode_t mode : {0640, 0755, 04711, 0400}) {
    ASSERT_EQ(chmod(from.c_str(), mode), 0);
    EXPECT_FALSE(platform::copy_file_mode(from.c_str(), to.c_str()));
    struct stat info;
    ASSERT_EQ(stat(to.c_str(), &info), 0);
    // The mask drops the file type bits: 0100640 & 07777 is 0640.
    EXPECT_EQ(info.st_mode & 07777, mode);
  }
  (void)platform::remove_file(from.c_str());
  (void)platform::remove_file(to.c_str());
}
#endif

TEST(CopyFileMode, AMissingFileIsAnError) {
  std::string to = make_file("adopt_mode_target");
  std::string missing = testing::TempDir() + "adopt_mode_missing";
  // Either path may be the missing one, source here and target next; both must give ENOENT.
  EXPECT_EQ(platform::copy_file_mode(missing.c_str(), to.c_str()).number, ENOENT);
  EXPECT_EQ(platform::copy_file_mode(to.c_str(), missing.c_str()).number, ENOENT);
  (void)platform::remove_file(to.c_str());
}

}  // namespace
