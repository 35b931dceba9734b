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
"""
import os
import shlex
import statistics
import sys
import time

WARMUP_ROUNDS = 2


def programs(command):
    return [shlex.split(part) for part in command.split(" && ")] if command else []


def run(argv_list):
    """Runs the programs in turn; returns the seconds taken."""
    actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    start = time.perf_counter_ns()
    for argv in argv_list:
        pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
        _, status = os.waitpid(pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            break
    return (time.perf_counter_ns() - start) / 1e9


def timed(command, prepare):
    run(prepare)
    return run(command)


def main():
    rounds = int(sys.argv[1])
    a, b = programs(sys.argv[2]), programs(sys.argv[3])
    prepare_a = programs(sys.argv[4]) if len(sys.argv) > 4 else []
    prepare_b = programs(sys.argv[5]) if len(sys.argv) > 5 else prepare_a
    for _ in range(WARMUP_ROUNDS):
        timed(a, prepare_a)
        timed(b, prepare_b)
    ratios, times_a, times_b = [], [], []
    for i in range(rounds):
        if i % 2 == 0:
            t_a = timed(a, prepare_a)
            t_b = timed(b, prepare_b)
        else:
            t_b = timed(b, prepare_b)
            t_a = timed(a, prepare_a)
        ratios.append(t_a / t_b)
        times_a.append(t_a)
        times_b.append(t_b)
    print(f"{statistics.median(ratios):.3f} {statistics.median(times_a):.6f} "
          f"{statistics.median(times_b):.6f}")


if __name__ == "__main__":
    main()
