// POSIX implementation of the platform interface.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform.h"

extern char** environ;

namespace platform {

Handle standard_input() { return STDIN_FILENO; }
Handle standard_output() { return STDOUT_FILENO; }
Handle standard_error() { return STDERR_FILENO; }

bool is_console(Handle handle) { return isatty(static_cast<int>(handle)) == 1; }

int open_for_reading(const char* path, Handle* handle) {
  int fd;
  do {
    fd = open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    int error = errno;
    close(fd);  // the fstat failure is what gets reported
    return error;
  }
  if (S_ISDIR(info.st_mode)) {
    close(fd);  // refusing a directory; nothing was read
    return EISDIR;
  }
  *handle = fd;
  return 0;
}

int create_for_writing(const char* path, Handle* handle) {
  int fd;
  do {
    fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  *handle = fd;
  return 0;
}

int open_for_rewriting(const char* path, Handle* handle) {
  int fd;
  do {
    fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  *handle = fd;
  return 0;
}

int cut_to_size(Handle handle, std::uint64_t size) {
  struct stat info;
  if (fstat(static_cast<int>(handle), &info) != 0) return errno;
  if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) == size) return 0;
  return ftruncate(static_cast<int>(handle), static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int read_some(Handle handle, void* buffer, std::size_t size, std::size_t* count) {
  for (;;) {
    ssize_t got = read(static_cast<int>(handle), buffer, size);
    if (got >= 0) {
      *count = static_cast<std::size_t>(got);
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

int write_all(Handle handle, const void* buffer, std::size_t size) {
  const char* bytes = static_cast<const char*>(buffer);
  while (size > 0) {
    ssize_t done = write(static_cast<int>(handle), bytes, size);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (done == 0) return EIO;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return 0;
}

int close_handle(Handle handle) {
  // POSIX leaves the descriptor closed even when close reports EINTR, so
  // it is never retried.
  if (close(static_cast<int>(handle)) != 0 && errno != EINTR) return errno;
  return 0;
}

const char* error_text(int error) {
  static char unknown[] = "Unknown error";
  const char* text = strerror(error);
  if (text == nullptr || strncmp(text, unknown, sizeof unknown - 1) == 0) return nullptr;
  return text;
}

int query_attributes(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 ? 0 : errno;
}

bool same_file(const char* first, const char* second) {
  struct stat a, b;
  if (stat(first, &a) != 0 || stat(second, &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int rename_no_replace(const char* from, const char* to) {
#if defined(SYS_renameat2) && defined(RENAME_NOREPLACE)
  if (syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != ENOSYS && errno != EINVAL) return errno;
#endif
  // Without renameat2 (or on a file system lacking it) a hard link claims the
  // name only if it is free; the old name then goes.
  if (link(from, to) != 0) return errno;
  if (unlink(from) != 0) {
    int error = errno;
    unlink(to);  // undo the claim; the unlink failure is what gets reported
    return error;
  }
  return 0;
}

int rename_replace(const char* from, const char* to) { return rename(from, to) == 0 ? 0 : errno; }

int remove_file(const char* path) { return unlink(path) == 0 ? 0 : errno; }

const char* raw_command_line() { return nullptr; }

std::string program_path(const char* invoked_as) {
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer)
    return std::string(buffer, static_cast<std::size_t>(length));
  return invoked_as != nullptr ? std::string(invoked_as) : std::string();
}

const char* environment_variable(const char* name) { return getenv(name); }

int list_directory(const char* directory, std::vector<std::string>* names) {
  DIR* dir = opendir(*directory != '\0' ? directory : ".");
  if (dir == nullptr) return errno;
  errno = 0;
  while (struct dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0) names->push_back(name);
  }
  int error = errno;
  closedir(dir);  // the listing is complete; a close failure changes nothing
  return error;
}

std::string default_command_shell() { return "/bin/sh"; }

std::string command_switch(const std::string&) { return "-c"; }

std::string quote_for_shell(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  quoted += '\'';
  return quoted;
}

int run_shell_command(const std::string& shell, const std::string& command_switch,
                      const std::string& command, ProcessOutcome* outcome) {
  char* argv[] = {const_cast<char*>(shell.c_str()), const_cast<char*>(command_switch.c_str()),
                  const_cast<char*>(command.c_str()), nullptr};
  pid_t pid;
  int error = posix_spawn(&pid, shell.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) return error;
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return errno;
  }
  if (WIFEXITED(status)) {
    outcome->exited = true;
    outcome->code = WEXITSTATUS(status);
  } else {
    outcome->exited = false;
    outcome->code = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return 0;
}

bool is_path_separator(char c) { return c == '/'; }

void ignore_broken_pipe() {
  // Only fails for an invalid signal number; SIGPIPE is always valid.
  (void)signal(SIGPIPE, SIG_IGN);
}

}  // namespace platform
