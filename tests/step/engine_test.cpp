// The header step's generation engine, in process and with the built vorlix
// run as a program: the leading comment copy's trapped lines, the source
// read under the argument's name, the step's own guard, the note before the
// update. VORLIX_TEST_VORLIX names the generator; its update tool stands in
// the same directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "generate.h"
#include "platform.h"

namespace {

namespace fs = std::filesystem;
using vorlixstep::GenerateRequest;
using vorlixstep::GenerateResult;
using vorlixstep::TrappedLine;
using vorlixstep::TrapReason;

constexpr TrapReason kFirst = TrapReason::first_line_skipped;
constexpr TrapReason kAfter = TrapReason::line_after_comment_skipped;
constexpr TrapReason kCopied = TrapReason::copied_as_comment;

// An unset variable becomes an empty string, because building a std::string from the null that
// getenv returns is undefined. With VORLIX_TEST_VORLIX unset, request(true) therefore carries an
// empty vorlix path.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Binary mode keeps the header's \r\n pairs as they are on disk. A file that cannot be opened
// reads as empty, without an error, so a test that must know the file exists checks files() as
// well.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Replaces what the file held, so a test can rewrite m.c between two runs. The stream closes on
// return, which puts the bytes on disk before the generator opens the file.
void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Each test runs in a directory of its own, as the step runs in the header's.
class Engine : public ::testing::Test {
 protected:
  // The working directory belongs to the whole process, so the old one is saved before the change.
  // The tests name their files relative to the new one.
  void SetUp() override {
    start_ = fs::current_path();
    // The random number keeps test processes that run at the same time out of each other's
    // directory.
    directory_ =
        fs::temp_directory_path() / ("vorlix_engine_" + std::to_string(std::random_device()()));
    fs::create_directory(directory_);
    fs::current_path(directory_);
  }
  // Leaves the directory before deleting it: some systems refuse to remove a process's current
  // directory, and on others the next SetUp could not ask for a current path that is gone.
  void TearDown() override {
    fs::current_path(start_);
    fs::remove_all(directory_);
  }

  // The request for m.c -> m.h; external runs the built vorlix as a program.
  static GenerateRequest request(bool external) {
    GenerateRequest request;
    request.source_argument = "m.c";
    request.header = "m.h";
    if (external) {
      // The update tool's directory is derived from the generator's path: /build/vorlix gives
      // /build.
      request.vorlix = environment("VORLIX_TEST_VORLIX");
      request.sync_directory = fs::path(request.vorlix).parent_path().string();
    }
    return request;
  }

  // Names everything in the working directory, subdirectories included but not entered. Tests
  // compare the whole list, so a leftover temporary file fails them.
  static std::vector<std::string> files() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
      names.push_back(entry.path().filename().string());
    }
    // The iteration order of a directory is unspecified; sorting lets the list be compared with a
    // fixed one.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path start_;
  fs::path directory_;
};

const char* route_name(bool external) { return external ? "as a program" : "in process"; }

// One source text for m.c and the lines expected to be reported for it, numbered from 1. An empty
// trapped list means that the source must give no report.
struct TrapCase {
  const char* name;
  std::string source;
  std::vector<TrappedLine> trapped;
};

std::vector<TrapCase> trap_cases() {
  // 4003 words in 8012 bytes: "EXPORT int" and 4001 times " w". The line must be reported like a
  // short one.
  std::string many_words = "EXPORT int";
  for (int i = 0; i < 4001; ++i) many_words += " w";
  return {
      {"an EXPORT line first", "EXPORT int a;\nint b;\n", {{1, kFirst}}},
      {"an export block first", "#ifndef EXPORT\n#include <x.h>\n#endif\n", {{1, kFirst}}},
      {"an export block first, its words apart", "  #ifndef\tEXPORT  junk\n", {{1, kFirst}}},
      {"a first line of more words than a rule reads", many_words + "\n", {{1, kFirst}}},
      {"the line after a block comment", "/* m.c */\nEXPORT int a;\n", {{2, kAfter}}},
      {"the line after a comment of lines",
       "/*\n text\n*/\n#ifndef EXPORT\n#endif\n",
       {{4, kAfter}}},
      {"an export line holding // after a comment",
       "// m.c\nEXPORT int f(void); // doc\nint g;\n",
       {{2, kCopied}}},
      {"a first line holding //", "EXPORT int f(void); // doc\n\n", {{1, kCopied}}},
      {"a copied line, then the line after",
       "/* m */\n#ifndef EXPORT // types\nEXPORT int g;\n",
       {{2, kCopied}, {3, kAfter}}},
      {"no rule's words", "#ifndef EXPORT_API\n", {}},
      {"EXPORTED is not the marker", "EXPORTED int x;\n", {}},
      {"an #ifndef of another symbol", "#ifndef CONFIG\n", {}},
      {"inside a block comment", "/* never closed\nEXPORT int x;\n#ifndef EXPORT\n", {}},
      {"a comment before the export on its line", "/* a */ EXPORT int z;\n", {}},
      {"a blank line before the export", "\nEXPORT int a;\n", {}},
      {"a blank line after the comment", "/* m.c */\n\nEXPORT int a;\n", {}},
      {"an empty source", "", {}},
  };
}

TEST_F(Engine, TrappedLinesAreReportedAndTheHeaderStillWritten) {
  for (const TrapCase& trap : trap_cases()) {
    // Indexed by the route: 0 holds the header made in process, 1 the one made by the program.
    std::string headers[2];
    for (bool external : {false, true}) {
      SCOPED_TRACE(std::string(trap.name) + ", " + route_name(external));
      // Without this the second route could pass on the header the first one left. Removing a file
      // that is not there is no error, which covers the first round.
      fs::remove("m.h");
      write_file("m.c", trap.source);
      GenerateResult result = vorlixstep::generate_header(request(external));
      // A trapped line is only reported: failure stays empty and the header is written.
      EXPECT_EQ(result.failure, "") << result.output;
      EXPECT_EQ(result.trapped, trap.trapped);
      headers[external] = read_file("m.h");
      EXPECT_EQ(files(), (std::vector<std::string>{"m.c", "m.h"}));
    }
    EXPECT_EQ(headers[0], headers[1]) << trap.name;
  }
}

TEST_F(Engine, EachReasonHasItsText) {
  EXPECT_EQ(vorlixstep::trap_reason_text(kFirst), "the first line is skipped");
  EXPECT_EQ(vorlixstep::trap_reason_text(kAfter),
            "the line right after the leading comment is skipped");
  EXPECT_NE(vorlixstep::trap_reason_text(kCopied).find("\"//\""), std::string_view::npos);
}

TEST_F(Engine, TheSourceFileIsReadUnderTheArgumentsName) {
  fs::create_directory("src.d");
  const std::string source = "/* ring.c */\n\nEXPORT int size;\n";
  write_file("src.d/other.c", source);
  write_file("ring.c", source);
  GenerateRequest by_name;
  by_name.source_argument = "ring.c";
  by_name.header = "ring.h";
  by_name.line_directives = true;
  GenerateResult expected = vorlixstep::generate_header(by_name);
  ASSERT_EQ(expected.failure, "");
  const std::string expected_header = read_file("ring.h");
  // The guard and the name in the copied comment both follow the names in the request: ring.h
  // gives RING_H, and "ring.c" in the comment becomes "ring.h".
  EXPECT_NE(expected_header.find("#define RING_H\r\n\r\n/* ring.h */\r\n"), std::string::npos);
  EXPECT_NE(expected_header.find("#line 3 \"ring.c\"\r\n"), std::string::npos);
  // With both files gone, the next run can neither read ring.c nor pass on the old header.
  fs::remove("ring.h");
  fs::remove("ring.c");

  GenerateRequest by_file = by_name;
  // Only the place the bytes come from changes. The header must still match byte for byte, so its
  // #line directive says ring.c and not src.d/other.c.
  by_file.source_file = "src.d/other.c";
  GenerateResult result = vorlixstep::generate_header(by_file);
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(result.output, expected.output);
  EXPECT_EQ(read_file("ring.h"), expected_header);
  EXPECT_EQ(files(), (std::vector<std::string>{"ring.h", "src.d"}));

  // The diagnostic names the argument, as vorlix given it would.
  by_file.source_file = "src.d/missing.c";
  result = vorlixstep::generate_header(by_file);
  EXPECT_EQ(result.failure, "vorlix exited with status 1");
  // The match stops after the colon, leaving the reason that follows open.
  EXPECT_NE(result.output.find("vorlix: input file \"ring.c\": "), std::string::npos)
      << result.output;
  EXPECT_EQ(read_file("ring.h"), expected_header) << "a source that is not there keeps the header";
}

TEST_F(Engine, TheGuardOfTheStepsOwnReplacesTheDerivedOne) {
  // The empty first line keeps the export from being the skipped first line.
  write_file("m.c", "\nEXPORT int a;\n");
  GenerateRequest given = request(false);
  given.guard = "MY_GUARD";
  EXPECT_EQ(vorlixstep::generate_header(given).failure, "");
  // Each of the two lines is 18 bytes with its \r\n, 36 together.
  EXPECT_EQ(read_file("m.h").substr(0, 36), "#ifndef MY_GUARD\r\n#define MY_GUARD\r\n");

  // A generator run as a program writes its own: the step's is refused
  // unless it is that one.
  given = request(true);
  given.guard = "MY_GUARD";
  GenerateResult refused = vorlixstep::generate_header(given);
  EXPECT_NE(refused.failure.find("guard"), std::string::npos) << refused.failure;
  EXPECT_EQ(read_file("m.h").substr(0, 18), "#ifndef MY_GUARD\r\n") << "left as it was";
  // M_H is what the program derives from m.h itself, so here the request and the generator agree.
  given.guard = "M_H";
  EXPECT_EQ(vorlixstep::generate_header(given).failure, "");
  EXPECT_EQ(read_file("m.h").substr(0, 13), "#ifndef M_H\r\n");
}

TEST_F(Engine, TheNoteBeforeTheUpdateSeesTheCompleteNewHeader) {
  write_file("m.c", "\nEXPORT int a;\n");
  ASSERT_EQ(vorlixstep::generate_header(request(false)).failure, "");
  const std::string old_header = read_file("m.h");
  // The changed type makes the new header differ from the old one, so there is an update for the
  // note to precede.
  write_file("m.c", "\nEXPORT long a;\n");
  GenerateRequest noted = request(false);
  std::string seen_temporary, seen_bytes, seen_header;
  // Runs when m.h__ is complete but m.h is not yet replaced. The captured strings keep what both
  // held at that moment for the checks after the run.
  noted.before_update = [&](const std::string& temporary) {
    seen_temporary = temporary;
    seen_bytes = read_file(temporary);
    seen_header = read_file("m.h");
    // A default Error means success and lets the update go on.
    return platform::Error{};
  };
  GenerateResult result = vorlixstep::generate_header(noted);
  EXPECT_EQ(result.failure, "");
  EXPECT_TRUE(result.changed);
  EXPECT_EQ(seen_temporary, "m.h__");
  EXPECT_EQ(seen_bytes, read_file("m.h"));
  EXPECT_EQ(seen_header, old_header);

  // A note that fails stops the update: the old header stays, with its time.
  write_file("m.c", "\nEXPORT short a;\n");
  platform::FileIdentity before, after;
  // An Error tests true on failure, so ASSERT_FALSE means that the identity was read.
  ASSERT_FALSE(platform::file_identity("m.h", &before));
  // The error number only has to be some failure; the engine must then give up the update and
  // remove m.h__, as the file list below shows.
  noted.before_update = [](const std::string&) { return platform::error_number(ENOSPC); };
  result = vorlixstep::generate_header(noted);
  EXPECT_NE(result.failure.find("cannot note m.h__"), std::string::npos) << result.failure;
  EXPECT_FALSE(result.changed);
  ASSERT_FALSE(platform::file_identity("m.h", &after));
  // Comparing identities rather than bytes also catches a header rewritten with the same content.
  EXPECT_EQ(before, after);
  EXPECT_EQ(files(), (std::vector<std::string>{"m.c", "m.h"}));
}

// No m.c is written here, so the empty directory afterwards shows that neither a header nor a
// temporary file was made. The failure must speak of standard input, not of a missing file.
TEST_F(Engine, ASourceArgumentVorlixReadsFromStandardInputIsRefused) {
  for (bool external : {false, true}) {
    for (const char* argument : {"-", "a=b.c"}) {
      SCOPED_TRACE(std::string(argument) + ", " + route_name(external));
      GenerateRequest given = request(external);
      given.source_argument = argument;
      GenerateResult result = vorlixstep::generate_header(given);
      EXPECT_NE(result.failure.find("standard input"), std::string::npos) << result.failure;
      EXPECT_EQ(result.output, "");
      EXPECT_TRUE(files().empty());
    }
  }
}

}  // namespace
