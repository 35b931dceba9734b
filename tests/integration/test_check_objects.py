"""With CHECK, a plain module's own compile takes its header's check copy
first: its object is the one the build without the check gives, byte for
byte, and compile_commands.json is the same. Checked on the scale benchmark's project (plain C and C++ modules,
extern "C" and namespace modules) built in one directory without and then
with CHECK, with GCC and Clang and with and without debug information; the
compiles of the plain modules read the copy (their depfiles name it), the
others' do not.

Run as: test_check_objects.py CMAKE PREFIX
"""
import os
import shutil
import sys
import tempfile
import unittest

import example_build as eb

CMAKE = PREFIX = None
MODULES = 48
GENERATOR = "Ninja" if shutil.which("ninja") else "Unix Makefiles"
# C compiler, C++ compiler, the flags of both.
BUILDS = [("gcc", "g++", ""), ("gcc", "g++", "-O2 -g"), ("clang", "clang++", "-O2"),
          ("clang", "clang++", "-O2 -g -gdwarf-4"), ("clang", "clang++", "-g")]


class CheckedObjects(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-objects-")
        self.addCleanup(shutil.rmtree, self.tmp)
        self.env = eb.environment_without_vorlixsync()

    def build(self, root, variant, compilers, flags):
        """The project's objects and depfiles by module, built as variant."""
        mp = eb.scale_project_maker()
        mp.write_variant(root, variant, MODULES, PREFIX)
        build_dir = os.path.join(root, "build")
        shutil.rmtree(build_dir, ignore_errors=True)
        eb.run([CMAKE, "-S", root, "-B", build_dir, "-G", GENERATOR,
                "-DCMAKE_PREFIX_PATH=" + PREFIX, "-DCMAKE_BUILD_TYPE=",
                "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
                "-DCMAKE_C_COMPILER=" + compilers[0], "-DCMAKE_CXX_COMPILER=" + compilers[1],
                "-DCMAKE_C_FLAGS=" + flags, "-DCMAKE_CXX_FLAGS=" + flags], self.tmp, self.env)
        eb.run([CMAKE, "--build", build_dir, "-j4"], self.tmp, self.env)
        objects, depfiles = {}, {}
        object_dir = os.path.join(build_dir, "CMakeFiles", "app.dir")
        # What each compile read: Ninja keeps it in its log, make in depfiles.
        deps = {}
        if GENERATOR == "Ninja":
            target = None
            for line in eb.run(["ninja", "-C", build_dir, "-t", "deps"], self.tmp,
                               self.env).splitlines():
                if line and not line[0].isspace():
                    target = line.split(":")[0]
                elif target:
                    deps[target] = deps.get(target, "") + line.strip() + "\n"
        for i in range(MODULES):
            name = mp.source_name(i) + ".o"
            with open(os.path.join(object_dir, name), "rb") as f:
                objects[i] = f.read()
            if GENERATOR == "Ninja":
                depfiles[i] = deps[os.path.join("CMakeFiles", "app.dir", name)]
            else:
                with open(os.path.join(object_dir, name + ".d")) as f:
                    depfiles[i] = f.read()
        with open(os.path.join(build_dir, "compile_commands.json")) as f:
            commands = f.read()
        return objects, depfiles, commands

    def test_the_objects_of_a_checked_build_are_those_of_an_unchecked_one(self):
        mp = eb.scale_project_maker()
        for c, cxx, flags in BUILDS:
            if not (shutil.which(c) and shutil.which(cxx)):
                continue
            with self.subTest(compiler=c, flags=flags):
                root = os.path.join(self.tmp, "%s%d" % (c, len(os.listdir(self.tmp))))
                unchecked, _, unchecked_commands = self.build(root, "gen", (c, cxx), flags)
                checked, depfiles, commands = self.build(root, "check", (c, cxx), flags)
                # What an editor reads of the modules' compiles is the same.
                self.assertEqual(commands, unchecked_commands)
                for i in range(MODULES):
                    self.assertEqual(checked[i] == unchecked[i], True, mp.source_name(i))
                    # Clang's DWARF 5 line table would lose its checksums.
                    plain = mp.shape_of(i) in ("c", "cpp") and not (c == "clang" and
                                                                    flags == "-g")
                    copy = "vorlix_check/app/%s.h/%s.h" % (mp.module_name(i), mp.module_name(i))
                    self.assertEqual(copy in depfiles[i], plain, (mp.source_name(i), depfiles[i]))


if __name__ == "__main__":
    CMAKE, PREFIX = sys.argv[1], os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
