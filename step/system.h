// What the header step needs of the operating system, as values: POSIX hosts
// only (Windows hosts run the step through CMake instead).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlixstep {

// A failed call: the C library's error number; 0 means success.
struct SystemError {
  int number = 0;
  explicit operator bool() const { return number != 0; }
};

// The system's one-line text for an error.
std::string error_text(SystemError error);

// The current directory as an absolute path.
SystemError current_directory(std::string* path);
SystemError change_directory(const std::string& path);

// The value of an environment variable, or nullptr; setting one replaces it.
const char* environment_variable(const char* name);
SystemError set_environment_variable(const char* name, const std::string& value);

// What a name is, without following a link.
enum class EntryKind { missing, link, other };
EntryKind entry_kind(const std::string& path);

// The text of a link.
SystemError read_link(const std::string& path, std::string* text);
// Makes a link named name whose text is target; fails when name exists.
SystemError make_link(const std::string& target, const std::string& name);
// Deletes a name (a link itself, not what it points to).
SystemError remove_name(const std::string& path);
// Renames over an existing name in one step.
SystemError rename_over(const std::string& from, const std::string& to);
// True when both names exist and designate one file (links followed).
bool same_file(const std::string& first, const std::string& second);

// Which file a name designates and when its text last changed; two equal
// values mean the file was neither replaced nor written.
struct FileIdentity {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modified_ns = 0;
  std::int64_t size = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity identity_of(const std::string& path);

// Creates or truncates path, writes text, gives it the current time as its
// modification time and closes it.
SystemError write_file(const std::string& path, std::string_view text);

// Writes all of text to standard output (1) or standard error (2).
SystemError write_stream(int stream, std::string_view text);

// How a program run by run_captured ended, and everything it and its
// children wrote to standard output and standard error, in order.
struct CapturedRun {
  bool exited = false;  // false: ended by a signal
  int code = 0;         // exit status, or the signal number
  std::string output;
};

// Starts arguments[0] (searched on PATH when it holds no "/") with the
// arguments, in the current directory and environment, both output streams
// into one pipe, and waits for it and reads the pipe to its end.
SystemError run_captured(const std::vector<std::string>& arguments, CapturedRun* run);

}  // namespace vorlixstep
