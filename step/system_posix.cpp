// The header step's system calls on POSIX hosts.
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "system.h"

extern char** environ;

namespace vorlixstep {

namespace {

// Call this straight after the failed call, before another one can change errno.
SystemError last_error() { return SystemError{errno}; }

SystemError close_checked(int fd) {
  // A close interrupted by a signal has closed the descriptor all the same.
  if (close(fd) != 0 && errno != EINTR) return last_error();
  return {};
}

// One write may take only part of the text: when 4 of 10 bytes go out, the loop goes on with the
// other 6.
SystemError write_fd(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

std::string error_text(SystemError error) { return std::strerror(error.number); }

SystemError current_directory(std::string* path) {
  std::vector<char> buffer(PATH_MAX);
  // PATH_MAX is only a first guess: ERANGE means the path did not fit, so the buffer doubles until
  // it does.
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return last_error();
    buffer.resize(buffer.size() * 2);
  }
  *path = buffer.data();
  return {};
}

SystemError change_directory(const std::string& path) {
  if (chdir(path.c_str()) != 0) return last_error();
  return {};
}

// The pointer leads into the environment itself, so copy the text before setting the same
// variable.
const char* environment_variable(const char* name) { return std::getenv(name); }

SystemError set_environment_variable(const char* name, const std::string& value) {
  if (setenv(name, value.c_str(), 1) != 0) return last_error();
  return {};
}

EntryKind entry_kind(const std::string& path) {
  struct stat st;
  // lstat looks at the link itself, so a link that leads nowhere still counts as a link. Every
  // failure, not just an absent name, gives missing.
  if (lstat(path.c_str(), &st) != 0) return EntryKind::missing;
  return S_ISLNK(st.st_mode) ? EntryKind::link : EntryKind::other;
}

SystemError read_link(const std::string& path, std::string* text) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return last_error();
    // readlink cuts a long text without an error and adds no terminator. A full buffer may
    // therefore hold a cut text: 255 bytes of 256 are accepted, 256 are read again with 512.
    if (static_cast<std::size_t>(n) < buffer.size()) {
      text->assign(buffer.data(), static_cast<std::size_t>(n));
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
}

SystemError make_link(const std::string& target, const std::string& name) {
  if (symlink(target.c_str(), name.c_str()) != 0) return last_error();
  return {};
}

SystemError remove_name(const std::string& path) {
  if (unlink(path.c_str()) != 0) return last_error();
  return {};
}

SystemError rename_over(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) return last_error();
  return {};
}

bool same_file(const std::string& first, const std::string& second) {
  struct stat a, b;
  // Inode numbers are unique only within one device, so both must match.
  return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

FileIdentity identity_of(const std::string& path) {
  struct stat st;
  FileIdentity identity;
  // The default value has exists false, so two names that cannot be examined compare equal.
  if (stat(path.c_str(), &st) != 0) return identity;
  identity.exists = true;
  identity.device = static_cast<std::uint64_t>(st.st_dev);
  identity.inode = static_cast<std::uint64_t>(st.st_ino);
  // Widened before multiplying, then joined: 5 s and 20 ns give 5000000020.
  identity.modified_ns =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  identity.size = static_cast<std::int64_t>(st.st_size);
  return identity;
}

SystemError write_file(const std::string& path, std::string_view text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return last_error();
  SystemError error = write_fd(fd, text);
  // Truncating an empty file need not change its time: a stamp must.
  if (!error && futimens(fd, nullptr) != 0) error = last_error();
  // Closed even after a failed write, so the descriptor does not leak; the earlier error is the
  // one returned.
  SystemError closed = close_checked(fd);
  return error ? error : closed;
}

SystemError write_stream(int stream, std::string_view text) { return write_fd(stream, text); }

// arguments must hold at least the program name. Output is appended to what run->output already
// has.
SystemError run_captured(const std::vector<std::string>& arguments, CapturedRun* run) {
  int pipe_fds[2];
  // Close-on-exec keeps the pipe's own descriptors out of the program; the copies made as 1 and 2
  // stay open there.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return last_error();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  // The spawn returns its error number instead of setting errno.
  int spawn_error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // This must come before the reading: while this process holds a write end, read would never
  // report the end of the pipe.
  SystemError closed = close_checked(pipe_fds[1]);
  if (spawn_error != 0) {
    // The spawn's own error is the one to report; the pipe goes with it.
    (void)close_checked(pipe_fds[0]);
    return SystemError{spawn_error};
  }
  SystemError error = closed;
  char buffer[4096];
  // Reading comes before waiting, since a program blocked on a full pipe would never exit. The end
  // arrives once its children have closed their copies too.
  for (;;) {
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // Only noted, so that the program is still waited for below and leaves no zombie.
      if (!error) error = last_error();
      break;
    }
    run->output.append(buffer, static_cast<std::size_t>(n));
  }
  SystemError closed_read = close_checked(pipe_fds[0]);
  if (!error) error = closed_read;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return last_error();
  }
  run->exited = WIFEXITED(status);
  // The status is decoded by how the program ended: exit 1 gives true and 1, SIGKILL gives false
  // and 9.
  run->code = run->exited ? WEXITSTATUS(status) : WTERMSIG(status);
  return error;
}

}  // namespace vorlixstep
