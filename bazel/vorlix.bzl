"""vorlix_headers: the headers vorlix writes from C and C++ modules, for Bazel.

    load("@vorlix//:share/vorlix/bazel/vorlix.bzl", "vorlix_headers")

    vorlix_headers(name = "headers", srcs = ["ring.c", "stats.cpp"])
    cc_binary(name = "sensor", srcs = ["main.cpp", "ring.c", "stats.cpp", ":headers"])

Each source gets one action that writes its header (ring.c gives ring.h) into
the package's output directory. In the top package of the workspace
`#include "ring.h"` finds it there, so the target can be listed in srcs or
hdrs of the rules that include the headers; in any other package wrap it as
cc_library(name = "headers", hdrs = [":gen"], includes = ["."]) and depend on
that. vorlix runs in direct mode: Bazel compares outputs by their
content, so a header whose text did not change stops the rebuild by itself,
and the header bytes depend on the source alone (vorlix reads a link named
like the source, so the guard symbol comes from the file name), which lets
caches share them between machines.

`vorlix` is the generator, by default bin/vorlix of the repository @vorlix:
declare the install prefix of vorlix as that repository in the WORKSPACE:

    new_local_repository(
        name = "vorlix",
        path = "/usr/local",
        build_file_content = 'exports_files(["bin/vorlix", "share/vorlix/bazel/vorlix.bzl"])',
    )
"""

# $1 the generator, $2 the source, $3 its file name, $4 the header, as paths
# of the execution root. The link goes to a directory of its own, so that
# nothing but the declared header is left; vorlix's report lines are shown
# only when it fails.
_STEP = """set -eu
root=$PWD
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ln -s "$root/$2" "$dir/$3"
cd "$dir"
if ! report=$("$root/$1" "$3" 2>&1); then
  printf '%s\\n' "$report" >&2
  exit 1
fi
mv "${3%%.*}.h" "$root/$4"
"""

def _header_name(file_name):
    return file_name.split(".")[0] + ".h"

def _check_name(source):
    name = source.basename
    if name.find(".") < 1 or name.startswith("-") or "=" in name or '"' in name:
        fail("%s: the file name must hold a \".\" after its first character and no \"=\" " %
             source.short_path + "or '\"', and must not begin with \"-\"", attr = "srcs")
    if _header_name(name) == name:
        fail("%s is named like its own header" % source.short_path, attr = "srcs")

def _vorlix_headers_impl(ctx):
    sources_of = {}
    for source in ctx.files.srcs:
        _check_name(source)
        header = _header_name(source.basename)
        if header in sources_of:
            fail("%s and %s both give the header %s" %
                 (sources_of[header].short_path, source.short_path, header), attr = "srcs")
        sources_of[header] = source

    headers = []
    for header_name, source in sources_of.items():
        header = ctx.actions.declare_file(header_name)
        ctx.actions.run_shell(
            inputs = [source],
            outputs = [header],
            tools = [ctx.executable.vorlix],
            command = _STEP,
            arguments = [ctx.executable.vorlix.path, source.path, source.basename, header.path],
            mnemonic = "VorlixHeader",
            progress_message = "vorlix %s" % source.short_path,
        )
        headers.append(header)
    return [DefaultInfo(files = depset(headers))]

vorlix_headers = rule(
    implementation = _vorlix_headers_impl,
    doc = "The headers vorlix writes from the EXPORT lines of srcs.",
    attrs = {
        "srcs": attr.label_list(
            allow_files = True,
            mandatory = True,
            doc = "The modules; each gives the header named by its file name up to the first \".\".",
        ),
        "vorlix": attr.label(
            default = "@vorlix//:bin/vorlix",
            executable = True,
            allow_single_file = True,
            cfg = "exec",
            doc = "The generator.",
        ),
    },
)
