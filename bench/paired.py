#!/usr/bin/env python3
"""Times two commands in alternating pairs and prints the median of the
per-pair ratios (first / second), then the median seconds of each.

paired.py ROUNDS COMMAND_A COMMAND_B [PREPARE_A [PREPARE_B]]

A command is one or more programs joined by " && " (each split like a shell
word list, run without a shell, the next only when the one before succeeded);
its time runs from starting the first program to the end of the last. A
prepare command runs, untimed, before each timed run of its command. Each
round times both commands back to back, in turns A B and B A, so that a
change in the machine's load falls on both sides of a ratio. Output goes to
/dev/null.

As a module, measure() times any number of commands the same way.
"""
import os
import shlex
import statistics
import sys
import time

WARMUP_ROUNDS = 2


class CommandFailed(Exception):
    def __init__(self, argv, status, output):
        shown = "" if output == os.devnull else " (its output: %s)" % output
        super().__init__("%s exited with status %d%s" % (shlex.join(argv), status, shown))


def programs(command):
    return [shlex.split(part) for part in command.split(" && ")] if command else []


def run(argv_list, output=os.devnull, check=False):
    """Runs the programs in turn, their output to the file output; returns
    the seconds taken. A program that fails ends the command; with check,
    that raises CommandFailed."""
    actions = [(os.POSIX_SPAWN_OPEN, 1, output, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
               (os.POSIX_SPAWN_DUP2, 1, 2)]
    start = time.perf_counter_ns()
    for argv in argv_list:
        pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
        _, status = os.waitpid(pid, 0)
        status = os.waitstatus_to_exitcode(status)
        if status != 0:
            if check:
                raise CommandFailed(argv, status, output)
            break
    return (time.perf_counter_ns() - start) / 1e9


def measure(commands, prepares, rounds, warmup=WARMUP_ROUNDS, output=os.devnull, check=False):
    """Times each command (a list of programs) after its untimed prepare, in
    rounds that run all commands back to back, forwards and backwards in
    turn; returns each command's seconds, one per round, after warmup
    untimed rounds."""
    def timed(k):
        run(prepares[k], output, check)
        return run(commands[k], output, check)

    order = list(range(len(commands)))
    for _ in range(warmup):
        for k in order:
            timed(k)
    seconds = [[] for _ in commands]
    for i in range(rounds):
        for k in (order if i % 2 == 0 else order[::-1]):
            seconds[k].append(timed(k))
    return seconds


def main():
    rounds = int(sys.argv[1])
    a, b = programs(sys.argv[2]), programs(sys.argv[3])
    prepare_a = programs(sys.argv[4]) if len(sys.argv) > 4 else []
    prepare_b = programs(sys.argv[5]) if len(sys.argv) > 5 else prepare_a
    times_a, times_b = measure([a, b], [prepare_a, prepare_b], rounds)
    ratios = [t_a / t_b for t_a, t_b in zip(times_a, times_b)]
    print(f"{statistics.median(ratios):.3f} {statistics.median(times_a):.6f} "
          f"{statistics.median(times_b):.6f}")


if __name__ == "__main__":
    main()
