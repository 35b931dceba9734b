// The one interface between the programs and the operating system. Every
// call reports failure as a value; no program logic lives behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A failed call: the C library's error number (errno), which messages show
// as a number, and the system's own code, whose text error_text gives. They
// are the same on POSIX; number 0 means success.
struct Error {
  int number = 0;
  std::uint32_t system = 0;
  explicit operator bool() const { return number != 0; }
};

// An error known by its C library number alone.
inline Error error_number(int number) { return Error{number, static_cast<std::uint32_t>(number)}; }

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// Makes the standard streams safe to use before anything else is opened: a
// closed one is opened on the null device (so no file opened later takes its
// place), all three carry bytes unchanged, and writing to a closed pipe fails
// with an error instead of ending the process.
void start_up();

// Standard streams of the process.
Handle standard_input();
Handle standard_output();
Handle standard_error();

// True when the handle is an interactive console (a terminal).
bool is_console(Handle handle);

// Opens an existing file for reading only, shared with other readers,
// writers and deleters; a directory is refused.
Error open_for_reading(const char* path, Handle* handle);

// The same for a file that must be at hand at once: a FIFO, socket or named
// pipe is refused too, so the call never waits for another process.
Error open_at_hand_for_reading(const char* path, Handle* handle);

// Creates a file, or truncates an existing one, for writing only; a FIFO,
// socket or named pipe is refused (devices such as the null device are not).
Error create_for_writing(const char* path, Handle* handle);

// Creates a new file for writing only; fails when the name exists in any
// form (a link included), so nothing but the new file is ever written.
Error create_new(const char* path, Handle* handle);

// Reads up to size bytes; *count is 0 only at end of file.
Error read_some(Handle handle, void* buffer, std::size_t size, std::size_t* count);

// Writes all size bytes, retrying short writes; *written (when given) is
// how many went out, also when a write fails.
Error write_all(Handle handle, const void* buffer, std::size_t size,
                std::size_t* written = nullptr);

// Closes a handle opened by this interface.
Error close_handle(Handle handle);

// Makes the file's modification time now (truncating an empty file need not).
Error set_modified_now(Handle handle);

// The system's text for an error (one line), or "" when it has none.
std::string error_text(Error error);

// Succeeds when the file's attributes can be read (a directory counts).
Error query_attributes(const char* path);

// Whether the name (links followed) is a directory, in *directory.
Error query_directory(const char* path, bool* directory);

// Which file a name is (links followed); equal values: neither replaced nor written.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // in the system's own unit
  bool operator==(const FileIdentity&) const = default;
};
Error file_identity(const char* path, FileIdentity* identity);

// Whether both names designate one file (links, "./", case), in *same. A
// name that does not exist designates none (*same false); a failure that
// leaves the answer open (a name that exists or may exist could not be
// examined) is returned, and *same is then false but means nothing.
Error same_file(const char* first, const char* second, bool* same);

// Renames, failing when the target name exists.
Error rename_no_replace(const char* from, const char* to);

// Renames over an existing target in one atomic step.
Error rename_replace(const char* from, const char* to);

// Deletes a file name (a link itself, not what it points to).
Error remove_file(const char* path);

// Whether the name itself (not followed) is a symbolic link, in *link.
Error query_link(const char* path, bool* link);

// The text of a symbolic link: the path it leads to, as it was made.
Error read_link(const char* path, std::string* text);

// Makes a symbolic link named name whose text is target; fails when name exists.
Error make_link(const char* target, const char* name);

// The current directory as an absolute path.
Error current_directory(std::string* path);

// Makes path the current directory.
Error change_directory(const char* path);

// The command line as one text where the system hands it over unsplit
// (Windows); nullptr where the invoking shell has split it already.
const char* raw_command_line();

// The path of the running program as the system reports it.
std::string program_path(const char* invoked_as);

// The value of an environment variable (exact case), or nullptr.
const char* environment_variable(const char* name);

// Sets an environment variable of this process and of the programs it starts.
Error set_environment_variable(const char* name, const char* value);

// Names in a directory ("" is the current one), without "." and "..".
Error list_directory(const char* directory, std::vector<std::string>* names);

// True for a byte that separates directories in this system's paths.
bool is_path_separator(char c);

// The byte that separates the directories of a list such as PATH.
char path_list_separator();

// The shell used when no variable names one, and the switch that makes this
// system's shells run one command string.
std::string default_command_shell();
const char* default_command_switch();

// True on the 95/98/Me family of Windows (whose command.com takes a command
// line without quoting); false everywhere else.
bool is_legacy_windows();

// Replacing a file in place (vorlixadopt -i) --------------------------------

// Gives the file the permissions of from: its mode bits on POSIX, its
// hidden, system and archive attributes on Windows (where a read-only file
// cannot be renamed over anyway).
Error copy_file_mode(const char* from, const char* to);

// A program to start. Systems that pass an argument vector use arguments;
// systems that pass one command line use command_line.
struct ProcessRequest {
  std::string program;                 // a path, or with search a bare name
  bool search = false;                 // find the program image along PATH
  std::vector<std::string> arguments;  // the first is the program's own name
  std::string command_line;            // the arguments as one text
  bool capture_output = false;         // standard output and error into one pipe
};

// How a child process ended.
struct ProcessOutcome {
  bool exited = false;  // false: ended by a signal
  int code = 0;         // exit status, or the signal number
  std::string output;   // with capture_output: all the child wrote, in order
};

// Starts the program in the current directory with the inherited
// environment, console and standard handles, and waits without a time limit;
// with capture_output the pipe is read to its end first (a read failure is
// returned with the outcome filled in). Fails when the program cannot be
// found or started.
Error run_process(const ProcessRequest& request, ProcessOutcome* outcome);

// ---- Directory entries, for the step program's record of what it made ----

// What a name is, the name itself (a link is not followed).
enum class EntryType { missing, file, directory, link, other };

// Examines path; a name that certainly does not exist is EntryType::missing
// and no error. *type is missing when the call fails.
Error entry_type(const char* path, EntryType* type);

// Makes a directory; fails (EEXIST) when the name exists in any form.
Error make_directory(const char* path);

// Removes an empty directory (ENOTEMPTY, or EEXIST, when it is not).
Error remove_directory(const char* path);

// True for a path whose meaning does not depend on the current directory.
bool is_absolute_path(std::string_view path);

}  // namespace platform
