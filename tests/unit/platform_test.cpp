// The platform layer's contract, the same on every system: error numbers as
// the C library gives them, one-line error texts, bytes unchanged, renames
// that refuse or replace an existing name, file identity and listings.
#include "platform.h"

#include <errno.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

class PlatformFiles : public ScratchDirectory {
 protected:
  void write(const std::string& name, const std::string& bytes) const {
    platform::Handle handle = platform::kNoHandle;
    ASSERT_FALSE(platform::create_for_writing(path(name).c_str(), &handle));
    ASSERT_FALSE(platform::write_all(handle, bytes.data(), bytes.size()));
    ASSERT_FALSE(platform::close_handle(handle));
  }

  std::string read(const std::string& name) const {
    platform::Handle handle = platform::kNoHandle;
    EXPECT_FALSE(platform::open_for_reading(path(name).c_str(), &handle));
    std::string bytes;
    char buffer[7];  // small, so a read never takes the whole file
    for (std::size_t count = 1; count > 0;) {
      EXPECT_FALSE(platform::read_some(handle, buffer, sizeof buffer, &count));
      bytes.append(buffer, count);
    }
    EXPECT_FALSE(platform::close_handle(handle));
    return bytes;
  }
};

TEST_F(PlatformFiles, BytesGoThroughUnchanged) {
  // Text-mode streams would turn LF into CR LF and stop at byte 26.
  const std::string bytes(
      "a\r\nb\nc\x1a"
      "d\0e\r",
      12);
  write("f", bytes);
  EXPECT_EQ(read("f"), bytes);
  write("f", "short");  // create or truncate: nothing of the old text is left
  EXPECT_EQ(read("f"), "short");
}

TEST_F(PlatformFiles, FailuresCarryTheCLibraryNumberAndAOneLineText) {
  platform::Handle handle = platform::kNoHandle;
  platform::Error missing = platform::open_for_reading(path("missing").c_str(), &handle);
  EXPECT_EQ(missing.number, ENOENT);
  EXPECT_EQ(platform::query_attributes(path("missing").c_str()).number, ENOENT);
  EXPECT_EQ(platform::query_attributes(path("no/such/dir").c_str()).number, ENOENT);
  std::string text = platform::error_text(missing);
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  EXPECT_NE(text.back(), ' ') << text;

  write("old", "x");
  EXPECT_EQ(platform::create_new(path("old").c_str(), &handle).number, EEXIST);
}

TEST_F(PlatformFiles, ADirectoryExistsButIsNoFileToRead) {
  fs::create_directory(directory_ / "d");
  write("f", "");
  EXPECT_FALSE(platform::query_attributes(path("d").c_str()));
  bool directory = false;
  EXPECT_FALSE(platform::query_directory(path("d").c_str(), &directory));
  EXPECT_TRUE(directory);
  EXPECT_FALSE(platform::query_directory(path("f").c_str(), &directory));
  EXPECT_FALSE(directory);
  EXPECT_EQ(platform::query_directory(path("missing").c_str(), &directory).number, ENOENT);
  EXPECT_FALSE(directory);
  platform::Handle handle = platform::kNoHandle;
  EXPECT_TRUE(platform::open_for_reading(path("d").c_str(), &handle));
  EXPECT_TRUE(platform::open_at_hand_for_reading(path("d").c_str(), &handle));
}

TEST_F(PlatformFiles, RenameRefusesAnExistingTargetAndReplaceTakesIt) {
  write("a", "first");
  write("b", "second");
  EXPECT_EQ(platform::rename_no_replace(path("b").c_str(), path("a").c_str()).number, EEXIST);
  EXPECT_EQ(read("a"), "first");
  EXPECT_FALSE(platform::rename_replace(path("b").c_str(), path("a").c_str()));
  EXPECT_EQ(read("a"), "second");
  EXPECT_EQ(platform::query_attributes(path("b").c_str()).number, ENOENT);
  EXPECT_FALSE(platform::rename_no_replace(path("a").c_str(), path("c").c_str()));
  EXPECT_EQ(read("c"), "second");
  EXPECT_FALSE(platform::remove_file(path("c").c_str()));
  EXPECT_EQ(platform::remove_file(path("c").c_str()).number, ENOENT);
}

// "same", "different", or the error number that left the answer open.
std::string identity(const std::string& first, const std::string& second) {
  bool same = true;
  platform::Error error = platform::same_file(first.c_str(), second.c_str(), &same);
  if (error) return "error " + std::to_string(error.number);
  return same ? "same" : "different";
}

TEST_F(PlatformFiles, SameFileByIdentityNotByName) {
  write("a", "x");
  write("b", "x");
  fs::create_directory(directory_ / "d");
  EXPECT_EQ(identity(path("a"), path("a")), "same");
  EXPECT_EQ(identity(path("a"), path("d/../a")), "same");
  EXPECT_EQ(identity(path("a"), path("b")), "different");
  // A name that does not exist, or whose directory does not, is no file.
  EXPECT_EQ(identity(path("a"), path("missing")), "different");
  EXPECT_EQ(identity(path("missing"), path("a")), "different");
  EXPECT_EQ(identity(path("a"), path("no/such/dir")), "different");
  EXPECT_EQ(identity(path("a"), path("a/under-a-file")), "different");
}

TEST_F(PlatformFiles, SameFileThatCannotTellSaysSo) {
  write("a", "x");
  // A name the system refuses to examine may still be a name of the file.
  std::string too_long = path(std::string(300, 'n'));
  EXPECT_EQ(identity(path("a"), too_long).rfind("error ", 0), 0u);
  EXPECT_EQ(identity(too_long, path("a")).rfind("error ", 0), 0u);
}

TEST_F(PlatformFiles, ListsADirectoryWithoutItsDotEntries) {
  write("x.c", "");
  write("y.c", "");
  fs::create_directory(directory_ / "sub");
  std::vector<std::string> names;
  EXPECT_FALSE(platform::list_directory(path("").c_str(), &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"sub", "x.c", "y.c"}));
  EXPECT_TRUE(platform::list_directory(path("missing").c_str(), &names));
}

TEST(Platform, PathListsAreSeparatedAsTheShellsSeparateThem) {
  // The separator is never one of a path's own: not a directory separator,
  // and on Windows not the ":" of a drive.
  char separator = platform::path_list_separator();
  EXPECT_FALSE(platform::is_path_separator(separator));
  EXPECT_EQ(separator, platform::is_path_separator('\\') ? ';' : ':');
}

TEST(Platform, ProgramPathNamesTheRunningProgram) {
  std::string program = platform::program_path(nullptr);
  std::size_t cut = program.size();
  while (cut > 0 && !platform::is_path_separator(program[cut - 1])) --cut;
  EXPECT_EQ(program.substr(cut, 10), "unit_tests") << program;
}

}  // namespace
