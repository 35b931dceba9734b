"""vorlixstep --compile-check, in front of a compile as a build runs it: a
source the settings do not name compiles as it is; a module gets its check
copy (#line directives, the real guard, "#define EXPORT" at its end) and,
where its shape and the compile's options allow it, the compile takes the
copy first and gives the same object; elsewhere the compile runs as it is,
then the copy on its own, linked with itself. A failing check names the
source's line and leaves no object. The compiler is the machine's cc and
c++ behind a wrapper that notes each command it is given.

Run as: test_compile_check.py VORLIXSTEP VORLIX VORLIXSYNC
"""
import os
import re
import shutil
import unittest

import step_dir as sd

CC, CXX, LD = shutil.which("cc"), shutil.which("c++"), shutil.which("ld")

PLAIN = """/* plain.c - a counter */

#ifndef EXPORT
typedef struct Counter { int value; } Counter;
#endif
#define EXPORT

EXPORT int counter_next(Counter *counter)
{
    return ++counter->value;
}
"""
# The README's two-block shape: the closing block after "#undef EXPORT".
TWO_BLOCKS = """/* twice.c - a counter C++ can call */

#ifndef EXPORT
#ifdef __cplusplus
extern "C" {
#endif
typedef struct Twice { int value; } Twice;
#endif
#define EXPORT

EXPORT int twice_next(Twice *twice)
{
    return twice->value += 2;
}

#undef EXPORT
#ifndef EXPORT
#ifdef __cplusplus
}
#endif
#endif
"""
# A variable defined in an export block: the link shows it (and Clang).
BODY_IN_BLOCK = TWO_BLOCKS.replace("typedef struct Twice { int value; } Twice;\n",
                                   "typedef struct Twice { int value; } Twice;\n"
                                   "int twice_count = 2;\n")
# A function defined in the block of a module the compile takes the copy of.
BODY_IN_PLAIN_BLOCK = PLAIN.replace("typedef struct Counter { int value; } Counter;\n",
                                    "typedef struct Counter { int value; } Counter;\n"
                                    "int counter_zero(void) { return 0; }\n")
# A type of the C library without its include in the block.
UNKNOWN_TYPE = PLAIN.replace("#define EXPORT\n", "#define EXPORT\n#include <stdio.h>\n").replace(
    "EXPORT int counter_next(Counter *counter)", "EXPORT int counter_print(FILE *file)\n{\n"
    "    return fprintf(file, \"\\n\");\n}\n\nEXPORT int counter_next(Counter *counter)")

WRAPPER = """#!/bin/sh
printf '%s\\n' "$*" >> {log}
exec {compiler} "$@"
"""


@unittest.skipUnless(CC and CXX and LD, "cc, c++ or ld is not installed")
class CompileCheck(sd.StepDir):
    def setUp(self):
        super().setUp()
        self.log = self.path("compiles.log")
        self.wrappers = {}
        for language, compiler in (("C", CC), ("CXX", CXX)):
            wrapper = self.path("bin", language.lower() + "-wrapper")
            self.write(wrapper, WRAPPER.format(log=self.log, compiler=compiler).encode())
            os.chmod(wrapper, 0o755)
            self.wrappers[language] = wrapper
        os.mkdir(self.path("check"))
        os.mkdir(self.path("obj"))

    def settings(self, modules, compiler_id="GNU"):
        lines = ["vorlix check settings 1", "dir\t" + self.path("check"),
                 "headers\t%s\t%s" % (self.path("headers"), self.path("check"))]
        for language, option in (("C", "-Wmissing-prototypes"), ("CXX", "-Wmissing-declarations")):
            lines += ["compiler\t%s\t%s" % (language, compiler_id),
                      "options\t%s\t-g1\t-gdwarf-4\t-Wno-unused-function\t%s" % (language, option),
                      "link\t%s\t;%s;-r;" % (language, LD)]
        for source, language in modules:
            name = os.path.basename(source).split(".")[0]
            lines.append("module\t%s\t%s.h\t%s_H\t%s" % (source, name, name.upper(), language))
        self.write("settings", ("\n".join(lines) + "\n").encode())

    def compile(self, name, text, language="C", options=(), module=True, compiler_id="GNU"):
        """Compiles the source name (text) through the step; gives (status,
        output, the commands the compiler was given)."""
        source = self.write(name, text.encode())
        self.settings([(source, language)] if module else [], compiler_id)
        if os.path.exists(self.log):
            os.remove(self.log)
        obj = os.path.join("obj", name + ".o")
        command = [self.wrappers[language]] + list(options) + ["-o", obj, "-c", source]
        status, out, err = self.step("--compile-check", "--settings", "settings", "--source",
                                     source, "--object", obj, "--language", language, "--",
                                     *command)
        commands = []
        if os.path.exists(self.log):
            with open(self.log) as f:
                commands = f.read().splitlines()
        return status, out + err, commands

    def plain_object(self, name, language="C", options=()):
        compiler = CC if language == "C" else CXX
        obj = os.path.join("obj", name + ".o")
        self.assertEqual(sd.subprocess.run([compiler] + list(options) + ["-o", obj, "-c",
                                                                         self.path(name)],
                                           cwd=self.tmp).returncode, 0)
        return self.read(obj)

    def test_a_plain_module_takes_its_copy_first_and_gives_the_same_object(self):
        for name, language, options in [("plain.c", "C", ["-O2"]), ("plain.c", "C", ["-g"]),
                                        ("plain.cpp", "CXX", ["-O2", "-g"])]:
            with self.subTest(name=name, options=options):
                status, out, commands = self.compile(name, PLAIN, language, options)
                self.assertEqual((status, out), (0, ""))
                copy = self.path("check", "plain.h", "plain.h")
                self.assertEqual(len(commands), 1, commands)
                self.assertTrue(commands[0].endswith(" -include " + copy), commands)
                text = self.read(os.path.join("check", "plain.h", "plain.h"))
                self.assertIn(b'#line 8 "%s"' % self.path(name).encode(), text)
                self.assertTrue(text.startswith(b"#pragma GCC diagnostic push\r\n"), text[:40])
                self.assertIn(b"\r\n#ifndef PLAIN_H\r\n#define PLAIN_H\r\n", text)
                self.assertTrue(text.endswith(b"#endif\r\n#pragma GCC diagnostic pop\r\n"
                                              b"#define EXPORT\r\n"), text[-60:])
                fused = self.read(os.path.join("obj", name + ".o"))
                self.assertEqual(fused, self.plain_object(name, language, options))

    def test_other_shapes_and_options_compile_as_they_are_then_check_the_copy(self):
        cases = [
            ("twice.c", TWO_BLOCKS, "C", [], "GNU"),
            ("plain.c", PLAIN.replace("#ifndef EXPORT", "#include <stddef.h>\n#ifndef EXPORT"),
             "C", [], "GNU"),
            ("plain.c", PLAIN, "C", ["-g3"], "GNU"),
            ("plain.c", PLAIN, "C", ["-flto"], "GNU"),
            ("plain.c", PLAIN, "C", ["-g"], "Clang"),
            ("plain.c", PLAIN, "C", ["-include", "stddef.h"], "GNU"),
            ("plain.cpp", PLAIN.replace("Counter *counter)", "Counter *counter, int by = 1)"),
             "CXX", [], "GNU"),
        ]
        for name, text, language, options, compiler_id in cases:
            with self.subTest(name=name, options=options, compiler=compiler_id):
                status, out, commands = self.compile(name, text, language, options,
                                                     compiler_id=compiler_id)
                self.assertEqual((status, out), (0, ""))
                self.assertEqual(len(commands), 2, commands)
                self.assertNotIn("-include " + self.path("check"), commands[0])
                copy = self.path("check", name.split(".")[0] + ".h", name.split(".")[0] + ".h")
                self.assertTrue(commands[1].endswith(" -c " + copy), commands)
                self.assertTrue(os.path.exists(self.path("obj", name + ".o")))
                # The check's own files are gone.
                self.assertEqual([n for n in os.listdir(os.path.dirname(copy))
                                  if not n.startswith(".")], [os.path.basename(copy)])

    def test_each_compile_reads_the_shape_the_module_has_now(self):
        # A plain module, edited into two blocks with a definition in one,
        # and back: the copy first, then the copy alone (which fails), then
        # the copy first again.
        twice = TWO_BLOCKS.replace("twice", "plain").replace("Twice", "Plain")
        broken = BODY_IN_BLOCK.replace("twice", "plain").replace("Twice", "Plain")
        for text, status, compiles in [(PLAIN, 0, 1), (broken, 1, 2), (twice, 0, 2),
                                       (PLAIN, 0, 1)]:
            code, out, commands = self.compile("plain.c", text)
            self.assertEqual((code, len(commands)), (status, compiles), (out, commands))

    def test_a_source_the_settings_do_not_name_compiles_as_it_is(self):
        status, out, commands = self.compile("main.c", "int main(void) { return 0; }\n",
                                             module=False)
        self.assertEqual((status, out, len(commands)), (0, "", 1))
        self.assertNotIn("-include", commands[0])
        self.assertEqual(os.listdir(self.path("check")), [])

    def test_a_failing_check_names_the_line_and_leaves_no_object(self):
        cases = [
            # The link of the copy with itself, after the compile as it is.
            ("twice.c", BODY_IN_BLOCK, "int twice_count", "multiple definition"),
            # The module's own compile, which takes the copy first.
            ("plain.c", BODY_IN_PLAIN_BLOCK, "int counter_zero(void)", "no previous prototype"),
            ("plain.c", UNKNOWN_TYPE, "EXPORT int counter_print(FILE *file)", "FILE"),
        ]
        for name, text, line_start, words in cases:
            with self.subTest(name=name, words=words):
                status, out, _ = self.compile(name, text)
                self.assertNotEqual(status, 0, out)
                line = [i for i, l in enumerate(text.splitlines(), 1) if l.startswith(line_start)]
                self.assertIn("%s:%d" % (self.path(name), line[0]), out)
                self.assertIn(words, out)
                self.assertFalse(os.path.exists(self.path("obj", name + ".o")))

    def test_an_includer_is_told_the_source_line_of_a_mistake_in_a_header(self):
        # The header of a module whose copy its own compile wrote; a file
        # that includes it fails at a line of the header.
        os.mkdir(self.path("headers"))
        source = self.write("plain.c", UNKNOWN_TYPE.encode())
        self.assertEqual(self.step("--dir", "headers", "--source", source, "--header", "plain.h",
                                   "--", "plain.c")[0], 0)
        self.assertNotEqual(self.compile("plain.c", UNKNOWN_TYPE)[0], 0)
        status, out, _ = self.compile("user.c", '#include "plain.h"\n', module=False,
                                      options=["-I" + self.path("headers")])
        self.assertNotEqual(status, 0, out)
        line = UNKNOWN_TYPE.splitlines().index("EXPORT int counter_print(FILE *file)") + 1
        self.assertIn("%s:%d:" % (source, line), out)
        # Only the header's guard, which no source line gives, is named as
        # the header's (GCC's note of a missing include names line 1).
        self.assertNotRegex(out, re.escape(self.path("headers", "plain.h")) + r":(?!1:)\d")

    def test_a_trapped_line_fails_before_the_compile(self):
        status, out, commands = self.compile("first.c", "EXPORT int first_value = 1;\n")
        self.assertEqual((status, commands), (1, []), out)
        self.assertIn("%s:1: error: " % self.path("first.c"), out)

    def test_settings_it_cannot_read(self):
        source = self.write("plain.c", PLAIN.encode())
        self.write("settings", b"not settings\n")
        status, out, err = self.step("--compile-check", "--settings", "settings", "--source",
                                     source, "--object", "x.o", "--language", "C", "--", CC,
                                     "-c", source)
        self.assertEqual((status, out), (1, ""))
        self.assertEqual(err, "vorlixstep: settings: not a file of check settings\n")
        status, out, err = self.step("--compile-check", "--settings", "settings", "--", CC)
        self.assertEqual(status, 2)
        self.assertTrue(err.startswith("vorlixstep: --source is missing\n"), err)


if __name__ == "__main__":
    sd.main()
