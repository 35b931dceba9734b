// The platform calls the step program's record uses: what a name is (a link
// not followed), directories made and removed, absolute paths, PATH's
// separator; the same on every system.
#include <errno.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform.h"
#include "scratch_directory.h"

namespace {

namespace fs = std::filesystem;

class PlatformEntries : public ScratchDirectory {
 protected:
  platform::EntryType type_of(const std::string& name) const {
    platform::EntryType type = platform::EntryType::other;
    EXPECT_FALSE(platform::entry_type(path(name).c_str(), &type)) << name;
    return type;
  }
};

TEST_F(PlatformEntries, TellsFilesDirectoriesLinksAndMissingNames) {
  std::ofstream(path("file")) << "x";
  fs::create_directory(directory_ / "dir");
  EXPECT_EQ(type_of("file"), platform::EntryType::file);
  EXPECT_EQ(type_of("dir"), platform::EntryType::directory);
  EXPECT_EQ(type_of("missing"), platform::EntryType::missing);
  EXPECT_EQ(type_of("missing/below"), platform::EntryType::missing);
  EXPECT_EQ(type_of("file/below"), platform::EntryType::missing);
  // A link is itself, also one that leads nowhere; where the system refuses
  // links (Windows without the right to make them) there is none to tell.
  if (!platform::make_link(path("missing").c_str(), path("dangling").c_str())) {
    EXPECT_EQ(type_of("dangling"), platform::EntryType::link);
  }
  if (!platform::make_link(path("dir").c_str(), path("to-dir").c_str())) {
    EXPECT_EQ(type_of("to-dir"), platform::EntryType::link);
  }
}

TEST_F(PlatformEntries, MakesAndRemovesDirectories) {
  EXPECT_FALSE(platform::make_directory(path("d").c_str()));
  EXPECT_EQ(type_of("d"), platform::EntryType::directory);
  EXPECT_EQ(platform::make_directory(path("d").c_str()).number, EEXIST);
  std::ofstream(path("file")) << "x";
  EXPECT_EQ(platform::make_directory(path("file").c_str()).number, EEXIST);
  EXPECT_EQ(platform::make_directory(path("missing/d").c_str()).number, ENOENT);

  std::ofstream(path("d/inside")) << "x";
  platform::Error full = platform::remove_directory(path("d").c_str());
  EXPECT_TRUE(full.number == ENOTEMPTY || full.number == EEXIST) << full.number;
  EXPECT_FALSE(platform::remove_file(path("d/inside").c_str()));
  EXPECT_FALSE(platform::remove_directory(path("d").c_str()));
  EXPECT_EQ(type_of("d"), platform::EntryType::missing);
  EXPECT_EQ(platform::remove_directory(path("d").c_str()).number, ENOENT);
}

TEST(Platform, AbsolutePathsDoNotDependOnTheCurrentDirectory) {
  EXPECT_TRUE(platform::is_absolute_path(fs::temp_directory_path().string()));
  EXPECT_FALSE(platform::is_absolute_path(""));
  EXPECT_FALSE(platform::is_absolute_path("x.c"));
  EXPECT_FALSE(platform::is_absolute_path("dir/x.c"));
  EXPECT_FALSE(platform::is_absolute_path("./x.c"));
  EXPECT_TRUE(platform::is_absolute_path("/x.c"));
  // A drive and its root are absolute where drives exist; elsewhere "c:" is
  // a directory name like any other.
  EXPECT_EQ(platform::is_absolute_path("c:/x.c"), platform::is_path_separator('\\'));
  EXPECT_FALSE(platform::is_absolute_path("c:x.c"));
}

TEST(Platform, PathListSeparatorIsNoPathByte) {
  char separator = platform::path_list_separator();
  EXPECT_TRUE(separator == ':' || separator == ';');
  EXPECT_FALSE(platform::is_path_separator(separator));
}

}  // namespace
