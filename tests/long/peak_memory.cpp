// Test helper: runs a program and writes its peak resident memory in KiB to
// a file. The program is started from this small process, not from the test
// script, because a process's peak counts the memory of the process it was
// forked from up to its exec.
//
//   peak_memory RESULT_FILE PROGRAM ARG...
// Exits with the program's status (128 + N for a signal).
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s RESULT_FILE PROGRAM ARG...\n", argv[0]);
    return 2;
  }
  pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  while (wait4(pid, &status, 0, &usage) < 0)
    if (errno != EINTR) return 2;
  FILE* result = fopen(argv[1], "w");
  if (result == nullptr || fprintf(result, "%ld\n", usage.ru_maxrss) < 0 || fclose(result) != 0)
    return 2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
