// Win32 implementation of the platform interface (32-bit Windows console
// programs). Files and processes go through the ANSI (*A) functions; the
// embedded application manifest makes their code page UTF-8.
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>

#include "child_output.h"
#include "platform.h"

// The C runtime must not expand * and ? in the command line: the generator
// expands patterns itself and the update tool passes them on unchanged.
extern "C" {
int _dowildcard = 0;
}

namespace platform {
namespace {

// The C runtime's mapping of system codes to its error numbers, so that a
// number shown in a message reads as on other systems.
int errno_for(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NO_MORE_FILES:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return ENOENT;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_ACCESS_DENIED:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_FAIL_I24:
    case ERROR_DRIVE_LOCKED:
    case ERROR_SEEK_ON_DEVICE:
    case ERROR_NOT_LOCKED:
    case ERROR_LOCK_FAILED:
      return EACCES;
    case ERROR_INVALID_HANDLE:
    case ERROR_INVALID_TARGET_HANDLE:
    case ERROR_DIRECT_ACCESS_HANDLE:
      return EBADF;
    case ERROR_ARENA_TRASHED:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_INVALID_BLOCK:
    case ERROR_NOT_ENOUGH_QUOTA:
      return ENOMEM;
    case ERROR_BAD_ENVIRONMENT:
      return E2BIG;
    case ERROR_BAD_FORMAT:
      return ENOEXEC;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_NO_PROC_SLOTS:
    case ERROR_MAX_THRDS_REACHED:
    case ERROR_NESTING_NOT_ALLOWED:
      return EAGAIN;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WAIT_NO_CHILDREN:
    case ERROR_CHILD_NOT_COMPLETE:
      return ECHILD;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    default:
      break;
  }
  if (code >= ERROR_WRITE_PROTECT && code <= ERROR_SHARING_BUFFER_EXCEEDED) return EACCES;
  if (code >= ERROR_INVALID_STARTING_CODESEG && code <= ERROR_INFLOOP_IN_RELOC_CHAIN)
    return ENOEXEC;
  return EINVAL;
}

Error system_error(DWORD code) {
  if (code == ERROR_SUCCESS) code = ERROR_GEN_FAILURE;  // a failure must stay one
  return Error{errno_for(code), code};
}

Error last_error() { return system_error(GetLastError()); }

HANDLE native(Handle handle) { return reinterpret_cast<HANDLE>(handle); }
Handle portable(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Takes an opened handle unless it is a pipe, which can make a read or write
// wait for another process.
Error take_unless_pipe(HANDLE file, Handle* handle) {
  SetLastError(ERROR_SUCCESS);
  DWORD type = GetFileType(file);
  if (type == FILE_TYPE_PIPE || (type == FILE_TYPE_UNKNOWN && GetLastError() != ERROR_SUCCESS)) {
    CloseHandle(file);  // nothing was read or written; the refusal is what gets reported
    return Error{ENXIO, ERROR_PIPE_BUSY};
  }
  *handle = portable(file);
  return {};
}

Error open_existing_for_reading(const char* path, bool refuse_pipes, Handle* handle) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened.
  HANDLE file = CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error();
  if (refuse_pipes) return take_unless_pipe(file, handle);
  *handle = portable(file);
  return {};
}

// A standard handle that is missing is replaced by the null device, so that
// what would go to it is discarded and a child inherits a usable one.
void open_if_missing(DWORD which, DWORD access) {
  HANDLE current = GetStdHandle(which);
  if (current != nullptr && current != INVALID_HANDLE_VALUE) return;
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE null_device = CreateFileA("NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Without a null device the stream stays missing; nothing better exists.
  if (null_device != INVALID_HANDLE_VALUE) (void)SetStdHandle(which, null_device);
}

void to_binary_mode(FILE* stream) {
  int descriptor = _fileno(stream);
  // A stream without a descriptor has no mode to change.
  if (descriptor >= 0 && _get_osfhandle(descriptor) != -1) (void)_setmode(descriptor, _O_BINARY);
}

// The environment block as last read: at the start and after each change.
// Every block is kept for the whole run, since environment_variable hands
// out pointers into them.
const char*& environment_block() {
  static const char* block = GetEnvironmentStringsA();
  return block;
}

// Reads what identifies a file (links followed); ERROR_SUCCESS or the code.
DWORD read_file_information(const char* path, BY_HANDLE_FILE_INFORMATION* info) {
  // No access rights needed to read a file's identity; directories included.
  HANDLE file =
      CreateFileA(path, 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD code = GetFileInformationByHandle(file, info) ? ERROR_SUCCESS : GetLastError();
  CloseHandle(file);  // only read from; nothing to lose
  return code;
}

std::uint64_t joined(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }

// The head of a symbolic link's reparse data, as FSCTL_GET_REPARSE_POINT
// gives it (REPARSE_DATA_BUFFER of the driver kit, which windows.h lacks).
struct SymbolicLinkData {
  DWORD tag;
  WORD data_length;
  WORD reserved;
  WORD substitute_offset;
  WORD substitute_length;
  WORD print_offset;
  WORD print_length;
  ULONG flags;
  WCHAR names[1];
};

// A pipe for the child's standard output and error: the read end stays with
// this process, the write end is inherited.
Error make_output_pipe(HANDLE* read_end, HANDLE* write_end) {
  HANDLE write_here;
  if (!CreatePipe(read_end, &write_here, nullptr, 0)) return last_error();
  // DuplicateHandle makes an inheritable copy where SetHandleInformation
  // cannot (95/98/Me).
  HANDLE process = GetCurrentProcess();
  if (DuplicateHandle(process, write_here, process, write_end, 0, TRUE,
                      DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE))
    return {};
  Error error = last_error();
  CloseHandle(*read_end);  // never used; the failure to duplicate is reported
  return error;
}

std::string windows_directory(UINT (*query)(LPSTR, UINT)) {
  char buffer[MAX_PATH + 1] = {};
  UINT length = query(buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) return "C:\\WINDOWS";
  return buffer;
}

UINT system_directory(LPSTR buffer, UINT size) { return GetSystemDirectoryA(buffer, size); }
UINT windows_directory_query(LPSTR buffer, UINT size) { return GetWindowsDirectoryA(buffer, size); }

bool is_plain_file(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The non-empty entries of a ";"-separated list such as PATH, quotes removed.
std::vector<std::string> list_entries(const char* list) {
  std::vector<std::string> entries;
  std::string entry;
  for (const char* c = list;; ++c) {
    if (*c == ';' || *c == '\0') {
      if (!entry.empty()) entries.push_back(entry);
      entry.clear();
      if (*c == '\0') return entries;
    } else if (*c != '"') {
      entry += *c;
    }
  }
}

// Finds a program image by its bare name: the current directory, then each
// directory of PATH; in each the name with ".exe", then with ".com". Never a
// script (.bat, .cmd or another PATHEXT entry): Windows runs one through
// cmd.exe, which would read the arguments as command text.
bool find_program_image(const std::string& name, std::string* found) {
  std::vector<std::string> directories = {"."};
  if (const char* path = environment_variable("PATH")) {
    for (std::string& directory : list_entries(path)) directories.push_back(std::move(directory));
  }
  for (const std::string& directory : directories) {
    std::string stem = directory;
    if (!is_path_separator(stem.back())) stem += '\\';
    stem += name;
    for (const char* extension : {".exe", ".com"}) {
      if (is_plain_file(stem + extension)) {
        *found = stem + extension;
        return true;
      }
    }
  }
  return false;
}

// A standard handle, made inheritable so the child gets it as its own.
HANDLE inheritable_standard(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  // Console handles of older systems cannot carry the flag and are passed on
  // by the console anyway.
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
    (void)SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

}  // namespace

void start_up() {
  open_if_missing(STD_INPUT_HANDLE, GENERIC_READ);
  open_if_missing(STD_OUTPUT_HANDLE, GENERIC_WRITE);
  open_if_missing(STD_ERROR_HANDLE, GENERIC_WRITE);
  // The programs write through the system handles, but the runtime's text
  // mode must not touch anything that still goes through its streams.
  to_binary_mode(stdin);
  to_binary_mode(stdout);
  to_binary_mode(stderr);
}

Handle standard_input() { return portable(GetStdHandle(STD_INPUT_HANDLE)); }
Handle standard_output() { return portable(GetStdHandle(STD_OUTPUT_HANDLE)); }
Handle standard_error() { return portable(GetStdHandle(STD_ERROR_HANDLE)); }

bool is_console(Handle handle) {
  DWORD mode;
  return GetFileType(native(handle)) == FILE_TYPE_CHAR && GetConsoleMode(native(handle), &mode);
}

Error open_for_reading(const char* path, Handle* handle) {
  return open_existing_for_reading(path, false, handle);
}

Error open_at_hand_for_reading(const char* path, Handle* handle) {
  return open_existing_for_reading(path, true, handle);
}

Error create_for_writing(const char* path, Handle* handle) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CREATE_ALWAYS reports an existing file it truncated by this code.
  if (file == INVALID_HANDLE_VALUE) return last_error();
  return take_unless_pipe(file, handle);
}

Error create_new(const char* path, Handle* handle) {
  HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error();
  *handle = portable(file);
  return {};
}

Error read_some(Handle handle, void* buffer, std::size_t size, std::size_t* count) {
  DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  DWORD got = 0;
  if (!ReadFile(native(handle), buffer, wanted, &got, nullptr)) {
    DWORD code = GetLastError();
    // A pipe whose writer has gone is at its end, as on other systems.
    if (code != ERROR_BROKEN_PIPE && code != ERROR_HANDLE_EOF) return system_error(code);
    got = 0;
  }
  *count = got;
  return {};
}

Error write_all(Handle handle, const void* buffer, std::size_t size, std::size_t* written) {
  const char* bytes = static_cast<const char*>(buffer);
  std::size_t out = 0;
  Error error;
  while (out < size) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - out, 1u << 30));
    DWORD done = 0;
    BOOL ok = WriteFile(native(handle), bytes + out, chunk, &done, nullptr);
    out += done;  // a failed write may still have written part of it
    if (!ok) {
      error = last_error();
      break;
    }
    if (done == 0) {
      error = Error{EIO, ERROR_WRITE_FAULT};
      break;
    }
  }
  if (written != nullptr) *written = out;
  return error;
}

Error close_handle(Handle handle) { return CloseHandle(native(handle)) ? Error{} : last_error(); }

Error set_modified_now(Handle handle) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return SetFileTime(native(handle), nullptr, nullptr, &now) ? Error{} : last_error();
}

std::string error_text(Error error) {
  char* text = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error.system, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string result = length > 0 && text != nullptr ? std::string(text) : std::string();
  if (text != nullptr) LocalFree(text);  // returns the memory or nothing; no result to check
  // The text ends in CR LF; a diagnostic is one line.
  while (!result.empty() &&
         (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
    result.pop_back();
  return result;
}

Error query_attributes(const char* path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES ? Error{} : last_error();
}

Error query_directory(const char* path, bool* directory) {
  *directory = false;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_error();
  *directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return {};
}

Error file_identity(const char* path, FileIdentity* identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (DWORD code = read_file_information(path, &info)) return system_error(code);
  identity->volume = info.dwVolumeSerialNumber;
  identity->file = joined(info.nFileIndexHigh, info.nFileIndexLow);
  identity->size = static_cast<std::int64_t>(joined(info.nFileSizeHigh, info.nFileSizeLow));
  identity->modified = static_cast<std::int64_t>(
      joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
  return {};
}

Error same_file(const char* first, const char* second, bool* same) {
  *same = false;
  BY_HANDLE_FILE_INFORMATION info[2];
  const char* names[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    DWORD code = read_file_information(names[i], &info[i]);
    // Only a name that certainly does not exist (or cannot) answers "different".
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME)
      return {};
    if (code != ERROR_SUCCESS) return system_error(code);
  }
  *same = info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
          info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
          info[0].nFileIndexLow == info[1].nFileIndexLow;
  return {};
}

Error rename_no_replace(const char* from, const char* to) {
  return MoveFileA(from, to) ? Error{} : last_error();
}

Error rename_replace(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) ? Error{} : last_error();
}

Error remove_file(const char* path) { return DeleteFileA(path) ? Error{} : last_error(); }

Error query_link(const char* path, bool* link) {
  *link = false;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_error();
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return {};
  // A reparse point is a symbolic link by its tag (others are mount points,
  // deduplicated files, ...).
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(path, &entry);
  if (search == INVALID_HANDLE_VALUE) return last_error();
  FindClose(search);  // only read from; nothing to lose
  *link = entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
  return {};
}

Error read_link(const char* path, std::string* text) {
  HANDLE file = CreateFileA(path, 0, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return last_error();
  std::vector<char> buffer(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD size = 0;
  BOOL read = DeviceIoControl(file, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                              static_cast<DWORD>(buffer.size()), &size, nullptr);
  Error error = read ? Error{} : last_error();
  CloseHandle(file);  // only read from; nothing to lose
  if (error) return error;
  const auto* data = reinterpret_cast<const SymbolicLinkData*>(buffer.data());
  if (size < offsetof(SymbolicLinkData, names) || data->tag != IO_REPARSE_TAG_SYMLINK ||
      offsetof(SymbolicLinkData, names) + data->print_offset + data->print_length > size)
    return system_error(ERROR_NOT_A_REPARSE_POINT);
  // The name as it was made (the print name), in this program's code page.
  const WCHAR* name = data->names + data->print_offset / sizeof(WCHAR);
  int length = data->print_length / static_cast<int>(sizeof(WCHAR));
  int bytes = WideCharToMultiByte(CP_ACP, 0, name, length, nullptr, 0, nullptr, nullptr);
  std::string converted(static_cast<std::size_t>(bytes), '\0');
  if (length > 0 && (bytes == 0 || WideCharToMultiByte(CP_ACP, 0, name, length, converted.data(),
                                                       bytes, nullptr, nullptr) == 0))
    return last_error();
  *text = std::move(converted);
  return {};
}

Error make_link(const char* target, const char* name) {
  // Looked up when used: the programs must still start on systems before
  // Vista, which lack it.
  using CreateLink = BOOLEAN(APIENTRY*)(LPCSTR, LPCSTR, DWORD);
  FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateSymbolicLinkA");
  if (found == nullptr) return system_error(ERROR_CALL_NOT_IMPLEMENTED);
  auto create = reinterpret_cast<CreateLink>(reinterpret_cast<void*>(found));
  // Without administrator rights a link needs developer mode and this flag,
  // which systems older than it refuse as an invalid parameter.
  bool made = create(name, target, SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
              (GetLastError() == ERROR_INVALID_PARAMETER && create(name, target, 0));
  if (!made) return last_error();
  // Wine reports success and makes nothing: the name must be there now.
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(name, &entry);
  if (search == INVALID_HANDLE_VALUE) return system_error(ERROR_PRIVILEGE_NOT_HELD);
  FindClose(search);  // only read from; nothing to lose
  return {};
}

Error current_directory(std::string* path) {
  std::string buffer(MAX_PATH, '\0');
  for (;;) {
    DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return last_error();
    if (length < buffer.size()) {
      // The count may be of characters rather than bytes (Wine, UTF-8).
      buffer.resize(strlen(buffer.c_str()));
      *path = std::move(buffer);
      return {};
    }
    buffer.resize(length);  // the room it needs, terminator included
  }
}

Error change_directory(const char* path) {
  return SetCurrentDirectoryA(path) ? Error{} : last_error();
}

const char* raw_command_line() { return GetCommandLineA(); }

std::string program_path(const char* invoked_as) {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return invoked_as != nullptr ? std::string(invoked_as) : std::string();
    if (length < path.size()) {
      // The count may be of characters rather than bytes (Wine, UTF-8).
      path.resize(strlen(path.c_str()));
      return path;
    }
    path.resize(path.size() * 2);  // cut short: try again with more room
  }
}

const char* environment_variable(const char* name) {
  // GetEnvironmentVariableA ignores letter case; COMSPEC and ComSpec differ.
  std::size_t length = strlen(name);
  const char* entry = environment_block();
  if (entry == nullptr || length == 0) return nullptr;
  for (; *entry != '\0'; entry += strlen(entry) + 1) {
    if (strncmp(entry, name, length) == 0 && entry[length] == '=') return entry + length + 1;
  }
  return nullptr;
}

Error set_environment_variable(const char* name, const char* value) {
  if (!SetEnvironmentVariableA(name, value)) return last_error();
  // The old block stays: environment_variable may have handed out pointers into it.
  const char* block = GetEnvironmentStringsA();
  if (block == nullptr) return last_error();
  environment_block() = block;
  return {};
}

Error list_directory(const char* directory, std::vector<std::string>* names) {
  std::string pattern = directory;
  if (!pattern.empty() && !is_path_separator(pattern.back()) && pattern.back() != ':')
    pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND ? Error{} : system_error(code);  // an empty root
  }
  do {
    const char* name = entry.cFileName;
    if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0) names->push_back(name);
  } while (FindNextFileA(search, &entry));
  DWORD code = GetLastError();
  FindClose(search);  // the listing is complete; a close failure changes nothing
  return code == ERROR_NO_MORE_FILES ? Error{} : system_error(code);
}

bool is_path_separator(char c) { return c == '\\' || c == '/'; }

char path_list_separator() { return ';'; }

bool is_legacy_windows() {
  // The 95/98/Me family sets the top bit of the version number.
  return (GetVersion() & 0x80000000u) != 0;
}

std::string default_command_shell() {
  if (is_legacy_windows()) return windows_directory(windows_directory_query) + "\\command.com";
  return windows_directory(system_directory) + "\\cmd.exe";
}

const char* default_command_switch() { return "/c"; }

// Replacing a file in place (vorlixadopt -i).

Error copy_file_mode(const char* from, const char* to) {
  DWORD attributes = GetFileAttributesA(from);
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_error();
  // Not the read-only attribute: a read-only file cannot be renamed over,
  // and a read-only copy could not be deleted when that rename fails.
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  DWORD given = attributes & kept;
  return SetFileAttributesA(to, given != 0 ? given : FILE_ATTRIBUTE_NORMAL) ? Error{}
                                                                            : last_error();
}

Error run_process(const ProcessRequest& request, ProcessOutcome* outcome) {
  std::string program = request.program;
  if (request.search && !find_program_image(request.program, &program))
    return system_error(ERROR_FILE_NOT_FOUND);
  std::string command_line = request.command_line;  // CreateProcessA may write into it
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable_standard(STD_INPUT_HANDLE);
  HANDLE output[2] = {nullptr, nullptr};  // read end, write end
  if (request.capture_output) {
    if (Error error = make_output_pipe(&output[0], &output[1])) return error;
    startup.hStdOutput = startup.hStdError = output[1];
  } else {
    startup.hStdOutput = inheritable_standard(STD_OUTPUT_HANDLE);
    startup.hStdError = inheritable_standard(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION process = {};
  // No search for the program here: it is a path, found above if need be.
  Error start_failure = CreateProcessA(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                                       0, nullptr, nullptr, &startup, &process)
                            ? Error{}
                            : last_error();
  Error captured = request.capture_output ? collect_output(!start_failure, portable(output[0]),
                                                           portable(output[1]), &outcome->output)
                                          : Error{};
  if (start_failure) return start_failure;
  CloseHandle(process.hThread);  // never used; closing it cannot fail in a way that matters
  Error error;
  DWORD code = 0;
  if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.hProcess, &code))
    error = last_error();
  CloseHandle(process.hProcess);  // the outcome is read; nothing more to lose
  if (error) return error;
  // A status with both top bits set is an exception that ended the process,
  // what a signal is elsewhere.
  outcome->exited = (code & 0xC0000000u) != 0xC0000000u;
  outcome->code = static_cast<int>(code);
  return captured;
}

// ---- Directory entries, for the step program's record of what it made ----

Error entry_type(const char* path, EntryType* type) {
  *type = EntryType::missing;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD code = GetLastError();
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? Error{}
                                                                        : system_error(code);
  }
  bool link = false;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    if (Error error = query_link(path, &link)) return error;
  *type = link                                           ? EntryType::link
          : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryType::directory
          : (attributes & FILE_ATTRIBUTE_DEVICE) != 0    ? EntryType::other
                                                         : EntryType::file;
  return {};
}

Error make_directory(const char* path) {
  return CreateDirectoryA(path, nullptr) ? Error{} : last_error();
}

Error remove_directory(const char* path) { return RemoveDirectoryA(path) ? Error{} : last_error(); }

bool is_absolute_path(std::string_view path) {
  // A root of this drive or a server share, or a drive and its root.
  if (!path.empty() && is_path_separator(path.front())) return true;
  char drive = path.empty() ? '\0' : static_cast<char>(path[0] | 0x20);
  return path.size() >= 3 && drive >= 'a' && drive <= 'z' && path[1] == ':' &&
         is_path_separator(path[2]);
}

}  // namespace platform
