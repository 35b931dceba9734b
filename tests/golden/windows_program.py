#!/usr/bin/env python3
"""Starts a Windows program the way a Windows command shell starts it.

Usage: windows_program.py LAUNCHER PROGRAM NAME EMULATOR... -- WORD...

Runs PROGRAM (a .exe) through EMULATOR (such as wine) and the launch helper
LAUNCHER with the command line NAME WORD..., each word quoted so that the
programs' own splitters read it back unchanged.  Standard streams, the
current directory and the exit status are the program's own, so a script
written for the native programs can run the Windows ones through a wrapper
that calls this.
"""

import os
import re
import sys


def windows_path(path):
    """The path under Wine's drive Z:, which holds the whole Unix tree."""
    return b"Z:" + path.replace(b"/", b"\\")


def windows_word(word):
    """Quotes a word so that both programs' splitters read it back unchanged
    (and leave a * ? [ in it alone): double quotes, \\" for a quote, and
    backslashes that end the word after the closing quote."""
    if word and not re.search(rb"[\s'\"*?\[]", word):
        return word
    body = word.rstrip(b"\\")
    return b'"' + body.replace(b'"', b'\\"') + b'"' + word[len(body):]


def launch_environment(env, program, command_line):
    """Adds what the launch helper reads to the environment env (bytes)."""
    env[b"VORLIX_LAUNCH_PROGRAM"] = windows_path(os.fsencode(os.path.abspath(program)))
    env[b"VORLIX_LAUNCH_COMMAND_LINE"] = command_line
    return env


def main(argv):
    launcher, program, name = argv[1:4]
    split = argv.index("--")
    emulator, words = argv[4:split], argv[split + 1:]
    line = b" ".join([windows_word(os.fsencode(name))] + [windows_word(os.fsencode(w))
                                                          for w in words])
    env = launch_environment(dict(os.environb), program, line)
    os.execvpe(emulator[0], emulator + [os.path.abspath(launcher)], env)


if __name__ == "__main__":
    main(sys.argv)
