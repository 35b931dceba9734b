"""The README, the user manual, the other files in doc/ and vorlix(1) show
what the programs do.

A fenced block marked `sh` is a command a reader may copy. Every such block
is known here by its document and its first line: RUN lists, per document,
those its walkthrough runs, as shown, in a copy of the checkout with HOME in
a temporary directory; CHECKED those it cannot run, each with the reason and
what is checked instead. A block in neither fails the test, and so does an
entry that no block matches. The C and C++ modules each document shows are
run through vorlix, and a header shown after its module is what vorlix
writes from it.

Run as: test_documented_examples.py VORLIX SOURCE_DIR CMAKE [TEST...]
(Modules and CommandBlocks read the documents and run VORLIX; Walkthrough
and CompiledModules run the commands and the host's compilers.)
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import search_path  # noqa: E402

VORLIX = SOURCE_DIR = CMAKE = None

# The documents, as paths from the top of the source tree.
README = "README.md"
MANUAL = "doc/manual.md"
TESTING = "doc/develop/testing.md"
WINDOWS_BUILD = "doc/develop/windows.md"
BENCHMARK = "doc/develop/benchmark.md"

# The README's commands a new user runs, by first line, in walkthrough order
# (INSTALL builds the package there; in the manual it installs a prefix).
QUICK_START = "cmake -S . -B build && cmake --build build --target demo"
INSTALL = 'cmake -S . -B build && cmake --build build -j "$(nproc)"'
PREFIX_INSTALL = 'cmake --install build --prefix "$HOME/.local"'
EDITOR = "cmake -S . -B build -DCMAKE_EXPORT_COMPILE_COMMANDS=ON"
MESON_PROJECT = "cat > meson.build <<'EOF'"
ADOPT_AND_DELETE = "vorlixadopt list.c list.h | diff -u list.c -   # what it would change"
ADOPT_DIRECTORY = "for source in src/*.c src/*.cpp; do"

# The manual's own commands.
MAN_PAGE = 'MANPATH="$HOME/.local/share/man:" man vorlix'
NINJA_EXAMPLE = "PATH=$PWD/build:$PATH ninja -C examples"
MESON_EXAMPLE = "PATH=$PWD/build:$PATH meson setup build-meson examples && ninja -C build-meson"
COMMAND_LINE = "vorlix names.c"
DEB = "(cd build && cpack -G DEB)"
MAKE_EXAMPLE_STEP = "make -C examples VORLIXSTEP=$PWD/build/vorlixstep && examples/sensor"
ADOPT_PREVIEW = "vorlixadopt list.c list.h | diff -u list.c -"
ADOPT_IN_PLACE = "vorlixadopt -i list.c list.h"
STAGED_INSTALL = 'DESTDIR="$PWD/stage" cmake --install build'
KEPT_MANIFEST = "$HOME/.local/share/vorlix/install_manifest.txt"
UNINSTALL_FROM_COPY = "xargs -d '\\n' rm -f < \"" + KEPT_MANIFEST + '"'

RUN = {
    README: [QUICK_START, INSTALL, PREFIX_INSTALL, EDITOR, MESON_PROJECT, ADOPT_AND_DELETE,
             ADOPT_DIRECTORY],
    MANUAL: [INSTALL, MAN_PAGE, EDITOR, MAKE_EXAMPLE_STEP, NINJA_EXAMPLE, MESON_PROJECT,
             MESON_EXAMPLE, ADOPT_PREVIEW, ADOPT_IN_PLACE, ADOPT_DIRECTORY, COMMAND_LINE,
             STAGED_INSTALL, DEB, UNINSTALL_FROM_COPY],
}

TEST_COMMAND = "tests/run-all"
DEB_INSTALL = "apt-get install ./build/vorlix_1.0.0_*.deb"
DISTCC = ("cmake -S . -B build -G Ninja -DCMAKE_C_COMPILER_LAUNCHER=distcc "
          "-DCMAKE_CXX_COMPILER_LAUNCHER=distcc")
RUNS_THE_SUITE = ("the whole native suite, this test among it: the packages the document "
                  "names are checked against the script's list")
INSTALLS_THE_DEB = ("installs into the system as root: its file name is checked against the "
                    "package CPack makes in the walkthrough")
NEEDS_BUILDERS = ("needs distccd on the machines builder1 and builder2; integration.distcc "
                  "compiles the example through two local distccd daemons")
OFFLINE_BAZEL = ("installs packages as root, and its WORKSPACE names the .deb's /usr; "
                 "integration.bazel builds the example offline with the installed rule and "
                 "stand-ins of its own for the two repositories")
CHECKED = {
    README: {
        DEB_INSTALL: INSTALLS_THE_DEB,
        "apt-get install bazel-bootstrap bazel-bootstrap-source": OFFLINE_BAZEL,
    },
    MANUAL: {
        DEB_INSTALL: INSTALLS_THE_DEB,
        DISTCC: NEEDS_BUILDERS,
        "apt-get install bazel-bootstrap bazel-bootstrap-source": OFFLINE_BAZEL,
    },
    TESTING: {
        TEST_COMMAND: RUNS_THE_SUITE,
        "CXX=clang++ cmake -S . -B build-fuzz -DVORLIX_FUZZ=ON -DVORLIX_SANITIZE=ON":
            "a clang build with libFuzzer that fuzzes until stopped; .ci/run runs each "
            "target for a minute",
    },
    WINDOWS_BUILD: {
        "dpkg --add-architecture i386 && apt-get update":
            "adds the i386 architecture and installs Wine, which upgrades libc6; the "
            "Windows stage of .ci/run runs these steps",
    },
    BENCHMARK: {
        "bench/run.sh build /tmp/vorlix-bench": "runs for minutes on 256 MiB inputs",
        "bench/scale/run.sh build /tmp/vorlix-scale          # N=1000 and N=3000":
            "builds projects of 1,000 and 3,000 modules for about eight minutes",
    },
}


def documents():
    """The README and every document below doc/, as paths from the top."""
    found = glob.glob(os.path.join(SOURCE_DIR, "doc", "**", "*.md"), recursive=True)
    return [README] + sorted(os.path.relpath(p, SOURCE_DIR).replace(os.sep, "/")
                             for p in found)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def fenced_blocks(text):
    """(language, body) of every fenced block, in order."""
    return re.findall(r"^```([^\n`]*)\n(.*?)^```$", text, re.S | re.M)


def document_text(document):
    return read(os.path.join(SOURCE_DIR, document))


def command_blocks(document):
    """{first line: body} of every `sh` block of document."""
    blocks = {}
    for language, body in fenced_blocks(document_text(document)):
        if language == "sh":
            first = body.split("\n", 1)[0]
            assert first not in blocks, f"{document}: two command blocks begin with {first}"
            blocks[first] = body
    return blocks


def modules(document):
    """(file name, source, header shown or None) of every C and C++ module of
    document: a block whose first line is a comment naming the file, and the
    block right after it when that one is its header."""
    blocks = [(lang, body) for lang, body in fenced_blocks(document_text(document))
              if lang in ("c", "cpp")]
    found, i = [], 0
    while i < len(blocks):
        body = blocks[i][1]
        name = re.match(r"(?:/\*|//) (\w+\.(?:c|cpp|cxx)) - ", body)
        assert name, f"{document}: a C block that is neither a named module nor its header:\n" \
            + body
        name = name.group(1)
        header = None
        if i + 1 < len(blocks) and blocks[i + 1][1].startswith("#ifndef "):
            header = blocks[i + 1][1]
            i += 1
        found.append((name, body, header))
        i += 1
    return found


def man_pair():
    """The source and header of the man page's example (the first two
    no-fill blocks), with roff's escapes undone."""
    text = read(os.path.join(SOURCE_DIR, "man", "vorlix.1"))
    blocks = re.findall(r"^\.nf\n(.*?)^\.fi\n", text, re.S | re.M)[:2]
    return [b.replace("\\-", "-").replace("\\e", "\\") for b in blocks]


def generate(directory, name, source):
    """Writes source as name in directory, runs vorlix on it there and
    returns the header's text with LF line ends."""
    with open(os.path.join(directory, name), "w", encoding="utf-8") as f:
        f.write(source)
    r = subprocess.run([VORLIX, name], cwd=directory, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE)
    assert (r.returncode, r.stderr) == (0, b""), (name, r.returncode, r.stderr)
    with open(os.path.join(directory, name.split(".", 1)[0] + ".h"), "rb") as f:
        return f.read().decode().replace("\r\n", "\n")


class Modules(unittest.TestCase):
    def test_modules_give_the_headers_shown(self):
        shown = {document: modules(document) for document in documents()}
        for document in (README, MANUAL):
            self.assertTrue(shown[document], f"{document} shows no module")
        self.assertTrue(any(header for found in shown.values() for _, _, header in found))
        for document, found in shown.items():
            with tempfile.TemporaryDirectory() as tmp:
                for name, source, header in found:
                    written = generate(tmp, name, source)
                    if header is not None:
                        self.assertEqual(written, header, f"{document}: {name}")

    def test_man_page_module_gives_the_header_shown(self):
        source, header = man_pair()
        with tempfile.TemporaryDirectory() as tmp:
            self.assertEqual(generate(tmp, "list.c", source), header)


class CommandBlocks(unittest.TestCase):
    def test_every_command_block_is_run_or_checked(self):
        unknown, stale = [], []
        for document in documents():
            known = RUN.get(document, []) + list(CHECKED.get(document, {}))
            blocks = command_blocks(document)
            unknown += [f"{document}: {first}" for first in blocks if first not in known]
            stale += [f"{document}: {first}" for first in known if first not in blocks]
        self.assertEqual(unknown, [], "command blocks this test neither runs nor checks")
        self.assertEqual(stale, [], "commands this test knows that the document does not show")
        missing = sorted(d for d in set(RUN) | set(CHECKED) if d not in documents())
        self.assertEqual(missing, [], "entries of documents that are not there")

    def test_no_notes_inside_code_blocks(self):
        for name in documents():
            for language, body in fenced_blocks(document_text(name)):
                self.assertNotIn("<-", body, f"{name}: a note inside a {language} block")
                self.assertTrue(language, f"{name}: a block without a language:\n{body}")
                if language != "text":
                    self.assertLessEqual(max(len(line) for line in body.split("\n")), 110,
                                         f"{name}: a {language} block too wide to read")

    def test_links_lead_to_headings_and_files(self):
        def anchors(text):
            text = re.sub(r"^```.*?^```$", "", text, flags=re.S | re.M)
            return {re.sub(r"[^\w\- ]", "", h.strip().lower()).replace(" ", "-")
                    for h in re.findall(r"^#+ (.*)$", text, re.M)}
        broken = []
        for name in documents():
            for target in re.findall(r"\]\(([^)\s]+)\)", document_text(name)):
                path, _, anchor = target.partition("#")
                if re.match(r"[a-z]+:", path):
                    continue
                linked = os.path.normpath(os.path.join(os.path.dirname(name), path)) \
                    if path else name
                if not os.path.exists(os.path.join(SOURCE_DIR, linked)):
                    broken.append(f"{name}: {target}")
                elif anchor and anchor not in anchors(read(os.path.join(SOURCE_DIR, linked))):
                    broken.append(f"{name}: {target}")
        self.assertEqual(broken, [], "links to no file or no heading")

    def test_the_packages_named_are_those_the_test_command_installs(self):
        script = read(os.path.join(SOURCE_DIR, "tests", "run-all"))
        listed = re.search(r"^packages=\((.*?)^\)", script, re.S | re.M).group(1)
        installed = sorted(re.sub(r"#[^\n]*", "", listed).split())
        sentence = "installs the packages the tests need that are missing:"
        naming = {d: " ".join(document_text(d).split()) for d in documents()}
        naming = {d: text for d, text in naming.items() if sentence in text}
        self.assertIn(TESTING, naming, f"{TESTING} does not name the packages")
        for document, text in naming.items():
            self.assertIn(TEST_COMMAND, CHECKED.get(document, {}), document)
            named = text.split(sentence, 1)[1].split("Run as another user", 1)[0]
            while re.search(r"\([^()]*\)", named):
                named = re.sub(r"\([^()]*\)", "", named)
            words = [w for w in re.split(r"[\s,.]+", named) if w and w != "and"]
            self.assertEqual(sorted(words), installed, document)


class CompiledModules(unittest.TestCase):
    """Every module a document shows compiles as C or C++, and so does every
    header it shows, with the headers vorlix wrote beside them."""

    def test_modules_and_headers_compile(self):
        for document in documents():
            with tempfile.TemporaryDirectory() as tmp:
                found = modules(document)
                for name, source, _ in found:
                    generate(tmp, name, source)
                for name, _, header in found:
                    compiler, language = ("cc", "c") if name.endswith(".c") else ("c++", "c++")
                    base = name.split(".", 1)[0]
                    for path, what in ((name, "-c"), (base + ".h", "-fsyntax-only")):
                        r = subprocess.run([compiler, "-x", language, "-Wall", "-Wextra",
                                            "-Werror", what, path], cwd=tmp,
                                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                        self.assertEqual(r.returncode, 0,
                                         f"{document}: {path}\n" +
                                         r.stdout.decode(errors="replace"))


def host_path():
    """PATH with CMake's directory first and no program of vorlix's."""
    return search_path.host_path(os.path.dirname(CMAKE) + os.pathsep +
                                 os.environ.get("PATH", "/usr/bin:/bin"))


def files_under(top):
    return sorted(os.path.relpath(os.path.join(d, n), top)
                  for d, _, names in os.walk(top) for n in names)


class Walkthrough(unittest.TestCase):
    """The commands of the README and of the manual, each document's run as
    shown in the order a new user would, in a checkout of its own."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlix-walkthrough-")
        self.home = os.path.join(self.tmp, "home")
        self.prefix = os.path.join(self.home, ".local")
        os.mkdir(self.home)
        self.checkout = os.path.join(self.tmp, "vorlix")

        def ignored(directory, names):
            top = os.path.abspath(directory) == os.path.abspath(SOURCE_DIR)
            return [n for n in names
                    if n in ("__pycache__", "generated", "generated-ninja")
                    or (top and (n.startswith("build") or n == ".git"))]
        shutil.copytree(SOURCE_DIR, self.checkout, symlinks=True, ignore=ignored)
        self.ran = []

    def walk(self, document):
        """The walkthrough of document: its command blocks are the ones run."""
        self.document = document
        self.blocks = command_blocks(document)

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def environment(self, with_prefix, **settings):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("VORLIX", "MAN", "CMAKE_", "CTEST_", "MAKE"))}
        path = host_path()
        if with_prefix:
            path = os.path.join(self.prefix, "bin") + os.pathsep + path
        # Four jobs for `cmake --build` and `$(nproc)`: the machine is shared.
        env.update(HOME=self.home, PATH=path, SHELL="/bin/sh", LC_ALL="C.UTF-8",
                   CMAKE_BUILD_PARALLEL_LEVEL="4", OMP_NUM_THREADS="4", **settings)
        return env

    def run_block(self, first, cwd, with_prefix=False, status=0, package_paths=False,
                  stop_on_error=True, **settings):
        """Runs the command block that begins with first, as shown, in cwd;
        with package_paths, the package's /usr/share/vorlix as the prefix's;
        without stop_on_error, as pasted into a shell (each line runs)."""
        body = self.blocks[first]
        if package_paths:
            self.assertIn("/usr/share/vorlix/", body)
            body = body.replace("/usr/share/vorlix/",
                                os.path.join(self.prefix, "share", "vorlix") + "/")
        self.ran.append(first)
        options = ["-e", "-o", "pipefail"] if stop_on_error else []
        r = subprocess.run(["bash"] + options + ["-c", body], cwd=cwd,
                           env=self.environment(with_prefix, **settings),
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
        self.assertEqual(r.returncode, status,
                         f"{self.document}: {first}\n{r.stdout.decode(errors='replace')[-3000:]}"
                         f"\n{r.stderr.decode(errors='replace')[-3000:]}")
        return r

    def run_plain(self, args, cwd, with_prefix=True):
        return subprocess.run(args, cwd=cwd, env=self.environment(with_prefix),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)

    def exists(self, *parts):
        return os.path.exists(os.path.join(*parts))

    def project(self, name):
        """A directory holding the example's four modules and nothing else."""
        directory = os.path.join(self.tmp, name)
        os.mkdir(directory)
        for source in ("main.cpp", "ring.c", "stats.cpp", "report.cpp"):
            shutil.copy(os.path.join(SOURCE_DIR, "examples", source), directory)
        return directory

    def block(self, language, containing):
        for lang, body in fenced_blocks(document_text(self.document)):
            if lang == language and containing in body:
                return body
        self.fail(f"{self.document}: no {language} block with {containing}")

    def read_man_page(self):
        """The man page through MANPATH, the prefix not on PATH."""
        if shutil.which("man"):
            r = self.run_block(MAN_PAGE, self.tmp)
            self.assertIn(b"write the header of a C or C++ module", r.stdout)
        else:
            self.ran.append(MAN_PAGE)  # man-db is not installed: nothing to run it with

    def cmake_project(self):
        """The example's modules with the document's CMakeLists.txt."""
        directory = self.project("cmake-project")
        with open(os.path.join(directory, "CMakeLists.txt"), "w") as f:
            f.write(self.block("cmake", "add_executable(sensor"))
        return directory

    def make_project(self):
        """The example's modules with the document's Makefile, its vorlix.mk
        the prefix's; built, the headers in generated/ only, and nothing left
        to do. Gives the directory and the files it held first."""
        directory = self.project("make-project")
        makefile = self.block("make", "vorlix.mk")
        self.assertIn("include /usr/share/vorlix/vorlix.mk\n", makefile)
        with open(os.path.join(directory, "Makefile"), "w") as f:
            f.write(makefile.replace("/usr/share/vorlix/vorlix.mk",
                                     os.path.join(self.prefix, "share/vorlix/vorlix.mk")))
        sources = files_under(directory)
        r = self.run_plain(["make"], directory)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(self.run_plain(["./sensor"], directory).returncode, 0)
        self.assertTrue(self.exists(directory, "generated", "ring.h"))
        self.assertFalse(self.exists(directory, "ring.h"))
        self.assertEqual(self.run_plain(["make", "-q"], directory).returncode, 0)
        return directory, sources

    def examples_from_checkout(self, make_example, package_paths):
        """The example from the checkout with make and Ninja, then the
        document's meson.build from the installed lines (the package's paths
        made the prefix's where it names them), and the example with Meson."""
        checkout = self.checkout
        self.run_block(make_example, checkout)
        self.assertTrue(self.exists(checkout, "examples", "generated", "ring.h"))
        if shutil.which("ninja"):
            self.run_block(NINJA_EXAMPLE, checkout)
            self.assertTrue(self.exists(checkout, "examples", "generated-ninja", "sensor"))
        else:
            self.ran.append(NINJA_EXAMPLE)  # Ninja is not installed
        if shutil.which("meson") and shutil.which("ninja"):
            meson_project = self.project("meson-project")
            self.run_block(MESON_PROJECT, meson_project, with_prefix=True,
                           package_paths=package_paths)
            built = os.path.join(meson_project, "build")
            self.assertEqual(self.run_plain([os.path.join(built, "sensor")], built).returncode, 0)
            self.assertTrue(self.exists(built, "ring.h"))
            self.assertFalse(self.exists(meson_project, "ring.h"))
            self.run_block(MESON_EXAMPLE, checkout)
            self.assertTrue(self.exists(checkout, "build-meson", "sensor"))
        else:
            self.ran += [MESON_PROJECT, MESON_EXAMPLE]  # Meson is not installed

    def names_module(self, directory):
        """A directory holding the document's names.c alone; gives it and the
        header the document shows for it."""
        (name, source, header), = [m for m in modules(self.document) if m[0] == "names.c"]
        directory = os.path.join(self.tmp, directory)
        os.mkdir(directory)
        with open(os.path.join(directory, name), "w") as f:
            f.write(source)
        return directory, header

    def package(self):
        """The .deb, by the name the document installs it by; CPack writes the
        install manifest anew, with the package's paths."""
        self.run_block(DEB, self.checkout)
        pattern = self.blocks[DEB_INSTALL].split()[2]
        self.assertEqual(len(glob.glob(os.path.join(self.checkout, pattern))), 1, pattern)
        manifest = os.path.join(self.checkout, "build", "install_manifest.txt")
        self.assertIn("/usr/bin/vorlix", read(manifest).split("\n"))

    def test_readme_walkthrough(self):
        self.walk(README)
        checkout = self.checkout

        # Quick start: the demo prints ring.h, written where the build puts it.
        r = self.run_block(QUICK_START, checkout)
        header_dir = os.path.join(checkout, "build", "examples", "vorlix_headers", "sensor")
        with open(os.path.join(header_dir, "ring.h"), "rb") as f:
            ring_h = f.read()
        self.assertIn(b"--- ring.h, written by vorlix from examples/ring.c ---", r.stdout)
        self.assertIn(ring_h, r.stdout)

        # The programs and the package, by the name the README installs it by.
        self.run_block(INSTALL, checkout)
        pattern = self.blocks[DEB_INSTALL].split()[2]
        self.assertEqual(len(glob.glob(os.path.join(checkout, pattern))), 1, pattern)

        # A prefix of one's own after the package: the kept list names the
        # prefix's files (CPack had written the package's into the build's),
        # and the uninstall the README gives removes every file but itself.
        self.run_block(PREFIX_INSTALL, checkout)
        installed = files_under(self.prefix)
        for name in ("bin/vorlix", "bin/vorlixsync", "bin/vorlixstep", "bin/vorlixadopt",
                     "share/man/man1/vorlix.1", "lib/cmake/vorlix/vorlixConfig.cmake",
                     "share/vorlix/vorlix.mk", "share/vorlix/meson/vorlix.meson",
                     "share/vorlix/bazel/vorlix.bzl", "share/vorlix/install_manifest.txt"):
            self.assertIn(name, installed)
        kept = os.path.join(self.prefix, "share", "vorlix", "install_manifest.txt")
        with open(kept) as f:
            listed = sorted(os.path.relpath(p, self.prefix) for p in f.read().split("\n") if p)
        self.assertEqual(listed, [n for n in installed if n != "share/vorlix/install_manifest.txt"])
        self.assertIn("`xargs -d '\\n' rm -f <` that list",
                      " ".join(document_text(README).split()))

        # CMake: the README's CMakeLists.txt with its check, the headers for an
        # editor with nothing compiled, then the build; the package's /usr
        # is the prefix here, found through CMAKE_PREFIX_PATH.
        cmake_project = self.cmake_project()
        self.assertIn("CHECK)", self.block("cmake", "add_executable(sensor"))
        self.run_block(EDITOR, cmake_project, CMAKE_PREFIX_PATH=self.prefix)
        built = os.path.join(cmake_project, "build")
        self.assertTrue(self.exists(built, "compile_commands.json"))
        self.assertEqual(self.run_plain([os.path.join(built, "sensor")], built).returncode, 0)
        for header in ("ring.h", "stats.h", "report.h"):
            self.assertTrue(self.exists(built, "vorlix_headers", "sensor", header), header)
            self.assertTrue(self.exists(built, "vorlix_check", "sensor", header), header)

        # GNU make: the README's Makefile; clean leaves the sources and the
        # empty header directory.
        make_project, sources = self.make_project()
        self.assertEqual(self.run_plain(["make", "clean"], make_project).returncode, 0)
        self.assertEqual(files_under(make_project), sources)
        self.assertEqual(os.listdir(os.path.join(make_project, "generated")), [])

        # Meson: the README's meson.build from the installed lines.
        if shutil.which("meson") and shutil.which("ninja"):
            meson_project = self.project("meson-project")
            self.run_block(MESON_PROJECT, meson_project, with_prefix=True, package_paths=True)
            built = os.path.join(meson_project, "build")
            self.assertEqual(self.run_plain([os.path.join(built, "sensor")], built).returncode, 0)
            self.assertTrue(self.exists(built, "ring.h"))
            self.assertFalse(self.exists(meson_project, "ring.h"))
        else:
            self.ran.append(MESON_PROJECT)  # Meson is not installed

        # Bringing code in: one module, its diff shown and then adopted with
        # its hand-written header deleted (as pasted: the diff's status does
        # not stop it); then a whole directory, the headers kept.
        project = os.path.join(SOURCE_DIR, "tests", "adopt", "project")
        one = os.path.join(self.tmp, "adopt-one")
        os.mkdir(one)
        for name in ("list.c", "list.h"):
            shutil.copy(os.path.join(project, name), one)
        r = self.run_block(ADOPT_AND_DELETE, one, with_prefix=True, stop_on_error=False)
        self.assertIn(b"+#define EXPORT", r.stdout)
        self.assertIn("\n#define EXPORT\n", read(os.path.join(one, "list.c")))
        self.assertEqual(sorted(os.listdir(one)), ["list.c"])
        every = os.path.join(self.tmp, "adopt-every")
        shutil.copytree(project, os.path.join(every, "src"))
        self.run_block(ADOPT_DIRECTORY, every, with_prefix=True)
        for name in sorted(os.listdir(project)):
            base, extension = os.path.splitext(name)
            if extension != ".h" and os.path.exists(os.path.join(project, base + ".h")):
                self.assertIn("#define EXPORT", read(os.path.join(every, "src", name)), name)

        # The README's uninstall, from the kept list.
        with open(kept) as listing:
            r = subprocess.run(["xargs", "-d", "\n", "rm", "-f"], stdin=listing, cwd=self.tmp)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(files_under(self.prefix), ["share/vorlix/install_manifest.txt"])

        self.assertEqual(self.ran, RUN[README])

    def test_manual_walkthrough(self):
        self.walk(MANUAL)
        checkout = self.checkout
        kept = os.path.join(self.prefix, "share", "vorlix", "install_manifest.txt")

        # A prefix of one's own, and the copy of its manifest kept in it.
        self.run_block(INSTALL, checkout)
        installed = files_under(self.prefix)
        for name in ("bin/vorlix", "bin/vorlixsync", "bin/vorlixstep", "bin/vorlixadopt",
                     "share/man/man1/vorlix.1", "share/man/man1/vorlixsync.1",
                     "share/man/man1/vorlixstep.1", "share/man/man1/vorlixadopt.1",
                     "lib/cmake/vorlix/vorlixConfig.cmake",
                     "lib/cmake/vorlix/VorlixGenerateHeaders.cmake",
                     "share/vorlix/vorlix.mk", "share/vorlix/meson/vorlix.meson",
                     "share/vorlix/bazel/vorlix.bzl", "share/vorlix/install_manifest.txt"):
            self.assertIn(name, installed)
        with open(kept) as f:
            listed = sorted(os.path.relpath(p, self.prefix) for p in f.read().split("\n") if p)
        self.assertEqual(listed, [n for n in installed if n != "share/vorlix/install_manifest.txt"])

        self.read_man_page()

        # CMake: the manual's CMakeLists.txt, the headers for an editor with
        # nothing compiled, then the build with its check; the prefix is
        # found through the environment's CMAKE_PREFIX_PATH.
        cmake_project = self.cmake_project()
        self.run_block(EDITOR, cmake_project, CMAKE_PREFIX_PATH=self.prefix)
        built = os.path.join(cmake_project, "build")
        self.assertTrue(self.exists(built, "compile_commands.json"))
        self.assertTrue(self.exists(built, "vorlix_headers", "sensor", "ring.h"))
        self.assertEqual([n for n in files_under(os.path.join(built, "CMakeFiles", "sensor.dir"))
                          if n.endswith(".o")], [])
        r = self.run_plain([CMAKE, "--build", built], cmake_project, with_prefix=False)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(self.run_plain([os.path.join(built, "sensor")], built).returncode, 0)
        for header in ("ring.h", "stats.h", "report.h"):
            self.assertTrue(self.exists(built, "vorlix_check", "sensor", header, header), header)

        # GNU make: the manual's Makefile with its check; clean leaves the
        # sources and the empty header directory.
        make_project, sources = self.make_project()
        self.assertTrue(self.exists(make_project, "generated", "vorlix_check", "ring.h",
                                    "linked-C.o"))
        self.assertEqual(self.run_plain(["make", "clean"], make_project).returncode, 0)
        self.assertEqual(files_under(make_project), sources)
        self.assertEqual(os.listdir(os.path.join(make_project, "generated")), [])

        # Ninja: the manual's snippet as a build.ninja of its own.
        if shutil.which("ninja"):
            ninja_project = self.project("ninja-project")
            with open(os.path.join(ninja_project, "build.ninja"), "w") as f:
                f.write(self.block("ninja", "rule header"))
            r = self.run_plain(["ninja"], ninja_project)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertTrue(self.exists(ninja_project, "generated", "stats.o"))
            self.assertFalse(self.exists(ninja_project, "ring.h"))

        # The example from the checkout; the manual's meson.build, which
        # names the package's paths.
        self.examples_from_checkout(MAKE_EXAMPLE_STEP, package_paths=True)

        # vorlixadopt on a module of the adoption test's project, then on the
        # whole project as a directory src/; the headers stay as they were.
        project = os.path.join(SOURCE_DIR, "tests", "adopt", "project")
        one = os.path.join(self.tmp, "adopt-one")
        os.mkdir(one)
        for name in ("list.c", "list.h"):
            shutil.copy(os.path.join(project, name), one)
        r = self.run_block(ADOPT_PREVIEW, one, with_prefix=True, status=1)
        self.assertIn(b"+#define EXPORT", r.stdout)
        self.run_block(ADOPT_IN_PLACE, one, with_prefix=True)
        self.assertIn("\n#define EXPORT\n", read(os.path.join(one, "list.c")))
        self.assertEqual(read(os.path.join(one, "list.h")), read(os.path.join(project, "list.h")))
        every = os.path.join(self.tmp, "adopt-every")
        shutil.copytree(project, os.path.join(every, "src"))
        self.run_block(ADOPT_DIRECTORY, every, with_prefix=True)
        for name in sorted(os.listdir(project)):
            base, extension = os.path.splitext(name)
            text = read(os.path.join(every, "src", name))
            if extension == ".h":
                self.assertEqual(text, read(os.path.join(project, name)), name)
            elif os.path.exists(os.path.join(project, base + ".h")):
                self.assertIn("#define EXPORT", text, name)

        # vorlix by hand, and in compare mode: the manual's names.c gives the
        # header shown, and nothing else is left.
        by_hand, header = self.names_module("by-hand")
        self.run_block(COMMAND_LINE, by_hand, with_prefix=True)
        self.assertEqual(sorted(os.listdir(by_hand)), ["names.c", "names.h"])
        self.assertEqual(read(os.path.join(by_hand, "names.h")).replace("\r\n", "\n"), header)

        # A staged install: the files under stage/, the manifest written anew
        # with the paths without it.
        self.run_block(STAGED_INSTALL, checkout)
        self.assertTrue(self.exists(checkout, "stage", "usr", "local", "bin", "vorlix"))
        manifest = os.path.join(checkout, "build", "install_manifest.txt")
        self.assertIn("/usr/local/bin/vorlix", read(manifest).split("\n"))

        self.package()

        # The uninstall from the kept copy: no file of the prefix is left.
        self.run_block(UNINSTALL_FROM_COPY, checkout)
        self.assertEqual(files_under(self.prefix), [])

        self.assertEqual(self.ran, RUN[MANUAL])


if __name__ == "__main__":
    VORLIX, SOURCE_DIR, CMAKE = sys.argv[1:4]
    VORLIX = os.path.abspath(VORLIX) if os.sep in VORLIX else VORLIX  # runs in other directories
    SOURCE_DIR = os.path.abspath(SOURCE_DIR)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
