// The one interface between the programs and the operating system.
// Every function reports failure as a value: 0 for success, otherwise the
// system's error number (errno on POSIX). No program logic lives behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// Standard streams of the process.
Handle standard_input();
Handle standard_output();
Handle standard_error();

// True when the handle is an interactive console (a terminal).
bool is_console(Handle handle);

// Opens an existing file for reading only, shared with other readers and
// writers; a directory is refused as it would be on every platform.
int open_for_reading(const char* path, Handle* handle);

// Creates a file, or truncates an existing one, for writing only.
int create_for_writing(const char* path, Handle* handle);

// Opens a file for writing only, creating it if missing. Its old bytes stay
// until cut_to_size: rewriting a file in place spares the file system the
// work of freeing and allocating its blocks.
int open_for_rewriting(const char* path, Handle* handle);

// Cuts a regular file to size bytes; other kinds of file are left alone.
int cut_to_size(Handle handle, std::uint64_t size);

// Reads up to size bytes; *count is 0 only at end of file.
int read_some(Handle handle, void* buffer, std::size_t size, std::size_t* count);

// Writes all size bytes, retrying short writes.
int write_all(Handle handle, const void* buffer, std::size_t size);

// Closes a handle opened by this interface.
int close_handle(Handle handle);

// The system's text for an error number, or nullptr when it has none.
const char* error_text(int error);

// Succeeds when the file's attributes can be read (a directory counts).
int query_attributes(const char* path);

// True when both names exist and designate one file (links, "./", case).
bool same_file(const char* first, const char* second);

// Renames, failing when the target name exists.
int rename_no_replace(const char* from, const char* to);

// Renames over an existing target in one atomic step.
int rename_replace(const char* from, const char* to);

// Deletes a file name.
int remove_file(const char* path);

// The command line as one text where the system hands it over unsplit
// (Windows); nullptr where the invoking shell has split it already.
const char* raw_command_line();

// The path of the running program as the system reports it.
std::string program_path(const char* invoked_as);

// The value of an environment variable (exact case), or nullptr.
const char* environment_variable(const char* name);

// Names in a directory ("" is the current one), without "." and "..".
int list_directory(const char* directory, std::vector<std::string>* names);

// How a child process ended.
struct ProcessOutcome {
  bool exited = false;  // false: ended by a signal
  int code = 0;         // exit status, or the signal number
};

// The shell used when no variable names one.
std::string default_command_shell();

// The switch that makes the shell run one command string.
std::string command_switch(const std::string& shell);

// Quotes one argument so that the shell passes it on unchanged.
std::string quote_for_shell(const std::string& argument);

// Starts shell by its exact path (no search) with switch and command, in the
// current directory with the inherited environment and standard handles, and
// waits without a time limit.
int run_shell_command(const std::string& shell, const std::string& command_switch,
                      const std::string& command, ProcessOutcome* outcome);

// True for a byte that separates directories in this system's paths.
bool is_path_separator(char c);

// Makes a write to a closed pipe fail with an error number instead of
// ending the process, so a program can finish its work regardless.
void ignore_broken_pipe();

}  // namespace platform
