// Fault injection for tests: fails call N of one kind of platform call,
// once or from then on, as the environment says:
//
//   VORLIX_FAULT=PROGRAM:KIND:N      fail the Nth call of KIND only
//   VORLIX_FAULT=PROGRAM:KIND:N+     fail the Nth call and every later one
//   VORLIX_FAULT=PROGRAM:kill:N      end the process with SIGKILL at the
//                                    Nth fallible call of any kind, before
//                                    the call is made (a kill at that point)
//   VORLIX_FAULT_LOG=PATH            append one line per failed call
//
// PROGRAM is the file name of the running program (vorlix, vorlixsync or
// vorlixstep), so a setting inherited by another program only hits the
// program it names.
// KIND is open, read, write, close, exist, identity (whether two names are
// one file), rename, remove, list (a directory listing), spawn, directory
// (the current one), environment (setting a variable) or link (making a
// symbolic link, refused as by a system without them); which calls each
// covers, fallible_calls.h says. A failed call does nothing,
// except close, which closes and then reports a failure (as a network file
// system may).
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform.h"

namespace platform {

// The real calls, renamed (CMakeLists.txt).
#define VORLIX_FALLIBLE(kind, name, parameters, arguments, what, on_failure) \
  Error real_##name parameters;
#define VORLIX_FALLIBLE_AFTER VORLIX_FALLIBLE
#include "fallible_calls.h"
#undef VORLIX_FALLIBLE
#undef VORLIX_FALLIBLE_AFTER

namespace {

enum Kind {
  kOpen,
  kRead,
  kWrite,
  kClose,
  kExist,
  kIdentity,
  kRename,
  kRemove,
  kList,
  kSpawn,
  kDirectory,
  kEnvironment,
  kLink,
  kKinds
};
const char* const kKindNames[kKinds] = {"open",      "read",        "write",  "close", "exist",
                                        "identity",  "rename",      "remove", "list",  "spawn",
                                        "directory", "environment", "link"};
// The error each kind fails with: what a real failure of it reports most often.
const int kKindErrors[kKinds] = {EACCES, EIO,    ENOSPC,  EIO,    EACCES, EACCES, EXDEV,
                                 EBUSY,  EACCES, ENOEXEC, EACCES, ENOMEM, EPERM};

struct Plan {
  int kind = -1;  // none
  long long at = 0;
  bool from_then_on = false;
  bool kill = false;  // kill at call number `at` of any kind
  long long calls[kKinds] = {};
  long long all_calls = 0;
};

std::string running_program() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  path[length] = '\0';
  const char* slash = strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

Plan read_plan() {
  Plan plan;
  const char* setting = getenv("VORLIX_FAULT");
  if (setting == nullptr) return plan;
  std::string text = setting;
  std::size_t first = text.find(':');
  std::size_t second = text.find(':', first == std::string::npos ? first : first + 1);
  if (first == std::string::npos || second == std::string::npos) return plan;
  if (text.substr(0, first) != running_program()) return plan;
  std::string kind = text.substr(first + 1, second - first - 1);
  std::string count = text.substr(second + 1);
  if (!count.empty() && count.back() == '+') {
    plan.from_then_on = true;
    count.pop_back();
  }
  for (int k = 0; k < kKinds; ++k)
    if (kind == kKindNames[k]) plan.kind = k;
  plan.kill = kind == "kill";
  plan.at = atoll(count.c_str());
  return plan;
}

Plan& plan() {
  static Plan the_plan = read_plan();
  return the_plan;
}

// What a file descriptor designates, for the log.
std::string describe_handle(Handle handle) {
  char link[64];
  char target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", static_cast<int>(handle));
  ssize_t length = readlink(link, target, sizeof target - 1);
  if (length <= 0) return "?";
  target[length] = '\0';
  int flags = fcntl(static_cast<int>(handle), F_GETFL);
  std::string mode = flags < 0 ? "?" : (flags & O_ACCMODE) == O_RDONLY ? "r" : "w";
  return mode + " " + target;
}

void log_fault(int kind, long long call, const std::string& what) {
  const char* path = getenv("VORLIX_FAULT_LOG");
  if (path == nullptr) return;
  std::string line =
      running_program() + " " + kKindNames[kind] + " " + std::to_string(call) + " " + what + "\n";
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;  // the test then sees no fault and fails on its own
  // A short log line makes the test fail; nothing to do about it here.
  (void)!write(fd, line.data(), line.size());
  close(fd);
}

// Counts the call; true (with *error set) when this one is to fail.
bool fails(int kind, const std::string& what, Error* error) {
  Plan& p = plan();
  long long call = ++p.calls[kind];
  if (p.kill && ++p.all_calls == p.at) {
    log_fault(kind, call, what + " (killed)");
    kill(getpid(), SIGKILL);
  }
  if (kind != p.kind) return false;
  if (!(call == p.at || (p.from_then_on && call > p.at))) return false;
  log_fault(kind, call, what);
  *error = error_number(kKindErrors[kind]);
  return true;
}

}  // namespace

// The wrappers: each counts its call and fails the planned one.
#define VORLIX_FALLIBLE(kind, name, parameters, arguments, what, on_failure) \
  Error name parameters {                                                    \
    Error error;                                                             \
    if (fails(kind, what, &error)) {                                         \
      on_failure;                                                            \
      return error;                                                          \
    }                                                                        \
    return real_##name arguments;                                            \
  }
#define VORLIX_FALLIBLE_AFTER(kind, name, parameters, arguments, what, on_failure) \
  Error name parameters {                                                          \
    Error error;                                                                   \
    std::string described = what;                                                  \
    Error result = real_##name arguments;                                          \
    if (fails(kind, described, &error)) return error;                              \
    return result;                                                                 \
  }
#include "fallible_calls.h"

}  // namespace platform
