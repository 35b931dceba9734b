// POSIX implementation of the platform interface.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_output.h"
#include "platform.h"

extern char** environ;

namespace platform {
namespace {

Error last_error() { return error_number(errno); }

int open_retrying(const char* path, int flags) {
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Kinds of file that can make a read or write wait for another process.
bool may_wait(mode_t mode) { return S_ISFIFO(mode) || S_ISSOCK(mode); }

// Clears the non-blocking flag a descriptor was opened with, so that its
// reads and writes wait as usual; false (errno set) when that fails.
bool clear_non_blocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Takes an opened descriptor unless it is a kind the caller refuses; clears
// the non-blocking flag it was opened with.
Error take_descriptor(int fd, bool refuse_waiting, Handle* handle) {
  struct stat info;
  int error = 0;
  if (fstat(fd, &info) != 0)
    error = errno;
  else if (S_ISDIR(info.st_mode))
    error = EISDIR;
  else if (refuse_waiting && may_wait(info.st_mode))
    error = ENXIO;  // what opening a FIFO without a reader reports
  else if (refuse_waiting && !clear_non_blocking(fd))
    error = errno;
  if (error != 0) {
    close(fd);  // nothing was read or written; the refusal is what gets reported
    return error_number(error);
  }
  *handle = fd;
  return {};
}

Error open_checked(const char* path, int flags, bool refuse_waiting, Handle* handle) {
  int fd = open_retrying(path, flags | (refuse_waiting ? O_NONBLOCK : 0));
  if (fd < 0) return last_error();
  return take_descriptor(fd, refuse_waiting, handle);
}

}  // namespace

void start_up() {
  // Descriptors are handed out lowest first, so a closed 0, 1 or 2 is
  // taken by the null device here rather than by a header later.
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Without a null device the stream stays closed; nothing better exists.
    (void)open("/dev/null", O_RDWR);
  }
  // Only fails for an invalid signal number; SIGPIPE is always valid.
  (void)signal(SIGPIPE, SIG_IGN);
}

Handle standard_input() { return STDIN_FILENO; }
Handle standard_output() { return STDOUT_FILENO; }
Handle standard_error() { return STDERR_FILENO; }

bool is_console(Handle handle) { return isatty(static_cast<int>(handle)) == 1; }

Error open_for_reading(const char* path, Handle* handle) {
  return open_checked(path, O_RDONLY, false, handle);
}

Error open_at_hand_for_reading(const char* path, Handle* handle) {
  return open_checked(path, O_RDONLY, true, handle);
}

Error create_for_writing(const char* path, Handle* handle) {
  return open_checked(path, O_WRONLY | O_CREAT | O_TRUNC, true, handle);
}

Error create_new(const char* path, Handle* handle) {
  int fd = open_retrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
  if (fd < 0) return last_error();
  *handle = fd;
  return {};
}

Error read_some(Handle handle, void* buffer, std::size_t size, std::size_t* count) {
  for (;;) {
    ssize_t got = read(static_cast<int>(handle), buffer, size);
    if (got >= 0) {
      *count = static_cast<std::size_t>(got);
      return {};
    }
    if (errno != EINTR) return last_error();
  }
}

Error write_all(Handle handle, const void* buffer, std::size_t size, std::size_t* written) {
  const char* bytes = static_cast<const char*>(buffer);
  std::size_t out = 0;
  Error error;
  while (out < size) {
    ssize_t done = write(static_cast<int>(handle), bytes + out, size - out);
    if (done < 0) {
      if (errno == EINTR) continue;
      error = last_error();
      break;
    }
    if (done == 0) {
      error = error_number(EIO);
      break;
    }
    out += static_cast<std::size_t>(done);
  }
  if (written != nullptr) *written = out;
  return error;
}

Error close_handle(Handle handle) {
  // POSIX leaves the descriptor closed even when close reports EINTR, so
  // it is never retried.
  if (close(static_cast<int>(handle)) != 0 && errno != EINTR) return last_error();
  return {};
}

Error set_modified_now(Handle handle) {
  return futimens(static_cast<int>(handle), nullptr) == 0 ? Error{} : last_error();
}

std::string error_text(Error error) {
  static const char unknown[] = "Unknown error";
  const char* text = strerror(static_cast<int>(error.system));
  if (text == nullptr || strncmp(text, unknown, sizeof unknown - 1) == 0) return {};
  return text;
}

Error query_attributes(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 ? Error{} : last_error();
}

Error query_directory(const char* path, bool* directory) {
  struct stat info;
  *directory = false;
  if (stat(path, &info) != 0) return last_error();
  *directory = S_ISDIR(info.st_mode);
  return {};
}

Error file_identity(const char* path, FileIdentity* identity) {
  struct stat info;
  if (stat(path, &info) != 0) return last_error();
  identity->volume = static_cast<std::uint64_t>(info.st_dev);
  identity->file = static_cast<std::uint64_t>(info.st_ino);
  identity->size = static_cast<std::int64_t>(info.st_size);
  identity->modified =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return {};
}

Error same_file(const char* first, const char* second, bool* same) {
  *same = false;
  FileIdentity identity[2];
  const char* names[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    Error error = file_identity(names[i], &identity[i]);
    // Only a name that certainly does not exist answers "different".
    if (error.number == ENOENT || error.number == ENOTDIR) return {};
    if (error) return error;
  }
  *same = identity[0].volume == identity[1].volume && identity[0].file == identity[1].file;
  return {};
}

Error rename_no_replace(const char* from, const char* to) {
  Error renamed{};
#if defined(SYS_renameat2) && defined(RENAME_NOREPLACE)
  if (syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return {};
  renamed = last_error();
  if (renamed.number != ENOSYS && renamed.number != EINVAL) return renamed;
#endif
  // Without renameat2 (or on a file system lacking it) a hard link claims the
  // name only if it is free; the old name then goes.
  if (link(from, to) != 0) {
    // A directory cannot be linked (EPERM): the link says nothing about the
    // rename then, whose own EINVAL (a directory moved into itself) stands.
    if (errno == EPERM && renamed.number == EINVAL) return renamed;
    return last_error();
  }
  if (unlink(from) != 0) {
    Error error = last_error();
    unlink(to);  // undo the claim; the unlink failure is what gets reported
    return error;
  }
  return {};
}

Error rename_replace(const char* from, const char* to) {
  return rename(from, to) == 0 ? Error{} : last_error();
}

Error remove_file(const char* path) { return unlink(path) == 0 ? Error{} : last_error(); }

Error query_link(const char* path, bool* link) {
  struct stat info;
  *link = false;
  if (lstat(path, &info) != 0) return last_error();
  *link = S_ISLNK(info.st_mode);
  return {};
}

Error read_link(const char* path, std::string* text) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t length = readlink(path, buffer.data(), buffer.size());
    if (length < 0) return last_error();
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      *text = std::move(buffer);
      return {};
    }
    buffer.resize(buffer.size() * 2);  // perhaps cut short: again with more room
  }
}

Error make_link(const char* target, const char* name) {
  return symlink(target, name) == 0 ? Error{} : last_error();
}

Error current_directory(std::string* path) {
  std::string buffer(PATH_MAX, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return last_error();
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(strlen(buffer.c_str()));
  *path = std::move(buffer);
  return {};
}

Error change_directory(const char* path) { return chdir(path) == 0 ? Error{} : last_error(); }

const char* raw_command_line() { return nullptr; }

std::string program_path(const char* invoked_as) {
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer)
    return std::string(buffer, static_cast<std::size_t>(length));
  return invoked_as != nullptr ? std::string(invoked_as) : std::string();
}

const char* environment_variable(const char* name) { return getenv(name); }

Error set_environment_variable(const char* name, const char* value) {
  return setenv(name, value, 1) == 0 ? Error{} : last_error();
}

Error list_directory(const char* directory, std::vector<std::string>* names) {
  DIR* dir = opendir(*directory != '\0' ? directory : ".");
  if (dir == nullptr) return last_error();
  errno = 0;
  while (struct dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0) names->push_back(name);
  }
  Error error = last_error();
  closedir(dir);  // the listing is complete; a close failure changes nothing
  return error;
}

bool is_path_separator(char c) { return c == '/'; }

char path_list_separator() { return ':'; }

std::string default_command_shell() { return "/bin/sh"; }

const char* default_command_switch() { return "-c"; }

bool is_legacy_windows() { return false; }

// Replacing a file in place (vorlixadopt -i).

Error copy_file_mode(const char* from, const char* to) {
  struct stat info;
  if (stat(from, &info) != 0) return last_error();
  return chmod(to, info.st_mode & 07777) == 0 ? Error{} : last_error();
}

namespace {

// The signals whose disposition the programs change: SIGPIPE (start_up) and
// SIGCHLD (run_process). A child starts with their defaults, not with ours.
Error default_signals_for_child(posix_spawnattr_t* attributes) {
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  int error = posix_spawnattr_setsigdefault(attributes, &defaults);
  if (error == 0) error = posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGDEF);
  return error_number(error);
}

Error spawn(const ProcessRequest& request, char* const* argv,
            const posix_spawn_file_actions_t* actions, pid_t* pid) {
  posix_spawnattr_t attributes;
  if (int error = posix_spawnattr_init(&attributes)) return error_number(error);
  Error error = default_signals_for_child(&attributes);
  // posix_spawnp searches PATH as execvp does; both report a program that
  // cannot be executed as an error of the call.
  if (!error)
    error = error_number(
        request.search
            ? posix_spawnp(pid, request.program.c_str(), actions, &attributes, argv, environ)
            : posix_spawn(pid, request.program.c_str(), actions, &attributes, argv, environ));
  posix_spawnattr_destroy(&attributes);  // only fails for an attribute object never made
  return error;
}

// Starts the child; output (unless -1) becomes its standard output and error.
Error spawn_with_output(const ProcessRequest& request, char* const* argv, int output, pid_t* pid) {
  if (output == -1) return spawn(request, argv, nullptr, pid);
  posix_spawn_file_actions_t actions;
  if (int error = posix_spawn_file_actions_init(&actions)) return error_number(error);
  int error = posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  if (error == 0) error = posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
  Error result = error != 0 ? error_number(error) : spawn(request, argv, &actions, pid);
  posix_spawn_file_actions_destroy(&actions);  // only fails for an object never made
  return result;
}

}  // namespace

Error run_process(const ProcessRequest& request, ProcessOutcome* outcome) {
  std::vector<char*> argv;
  for (const std::string& argument : request.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // A SIGCHLD ignored by whoever started this program (inherited across
  // exec) lets the kernel reap the child, and the wait then finds none.
  // Only fails for an invalid signal number; SIGCHLD is always valid.
  (void)signal(SIGCHLD, SIG_DFL);
  int output[2] = {-1, -1};  // read end, write end
  if (request.capture_output && pipe2(output, O_CLOEXEC) != 0) return last_error();
  pid_t pid;
  Error start_failure = spawn_with_output(request, argv.data(), output[1], &pid);
  Error captured = request.capture_output
                       ? collect_output(!start_failure, output[0], output[1], &outcome->output)
                       : Error{};
  if (start_failure) return start_failure;
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return last_error();
  }
  if (WIFEXITED(status)) {
    outcome->exited = true;
    outcome->code = WEXITSTATUS(status);
  } else {
    outcome->exited = false;
    outcome->code = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return captured;
}

// ---- Directory entries, for the step program's record of what it made ----

Error entry_type(const char* path, EntryType* type) {
  *type = EntryType::missing;
  struct stat info;
  if (lstat(path, &info) != 0) return errno == ENOENT || errno == ENOTDIR ? Error{} : last_error();
  *type = S_ISREG(info.st_mode)   ? EntryType::file
          : S_ISDIR(info.st_mode) ? EntryType::directory
          : S_ISLNK(info.st_mode) ? EntryType::link
                                  : EntryType::other;
  return {};
}

Error make_directory(const char* path) { return mkdir(path, 0777) == 0 ? Error{} : last_error(); }

Error remove_directory(const char* path) { return rmdir(path) == 0 ? Error{} : last_error(); }

bool is_absolute_path(std::string_view path) { return !path.empty() && path.front() == '/'; }

}  // namespace platform
