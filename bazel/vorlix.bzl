"""vorlix_headers: the headers vorlix writes from C and C++ modules, for Bazel.

    load("@vorlix//:share/vorlix/bazel/vorlix.bzl", "vorlix_headers")

    vorlix_headers(name = "headers", srcs = ["ring.c", "stats.cpp"])
    cc_binary(name = "sensor", srcs = ["main.cpp", "ring.c", "stats.cpp", ":headers"])

Each source gets one action that writes its header (ring.c gives ring.h) into
the package's output directory. In the top package of the workspace
`#include "ring.h"` finds it there, so the target can be listed in srcs or
hdrs of the rules that include the headers; in any other package wrap it as
cc_library(name = "headers", hdrs = [":gen"], includes = ["."]) and depend on
that. The action is vorlixstep, which has the generator built in, started
with no shell: it reads the source under its bare file name, so the guard
symbol comes from the file name and the header bytes depend on the source
alone, which lets caches share them between machines; it leaves nothing but
the header and prints nothing unless it fails or a line of the source is lost
to the leading comment. Bazel compares outputs by their content, so a header
whose text did not change stops the rebuild by itself.

`vorlixstep` is the step program, by default bin/vorlixstep of the
repository @vorlix: declare the install prefix of vorlix as that repository
in the WORKSPACE:

    new_local_repository(
        name = "vorlix",
        path = "/usr",
        build_file_content = 'exports_files(["bin/vorlixstep", "share/vorlix/bazel/vorlix.bzl"])',
    )
"""

# The header name and the names refused, as `vorlixstep --names` gives them:
# Bazel's analysis runs no program, so the rule is kept here too, with the
# step's texts (the table of names in vorlix's tests checks both).
_LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"

def _derived_name(name):
    """The part of a file name vorlix makes the header name from: no drive
    letter and ":", nothing up to a "/" or "\\"."""
    if len(name) >= 2 and name[0] in _LETTERS and name[1] == ":":
        name = name[2:]
    return name[max(name.rfind("/"), name.rfind("\\")) + 1:]

def _header_name(name):
    derived = _derived_name(name)
    return derived[:derived.find(".")] + ".h" if "." in derived else derived

def _refusal(name):
    """Why vorlixstep refuses file name `name`, or None."""
    derived = _derived_name(name)
    if "\t" in name or "\n" in name or "\r" in name:
        return "the file name holds a tab or a line end"
    if name.startswith("-"):
        return "the file name begins with \"-\", which vorlix takes for an option or standard input"
    if "=" in name:
        return "the file name holds \"=\", which makes vorlix read standard input"
    if '"' in name:
        return "the file name holds '\"', which a #line directive cannot quote"
    if "." not in derived:
        return "the file name holds no \".\", so vorlix gives it no header of its own"
    if derived.startswith("."):
        return "the file name begins with \".\", so its header would be named \".h\""
    if _header_name(name).lower() == name.lower():
        return "the file name is the name of its own header"
    return None

def _vorlix_headers_impl(ctx):
    sources_of = {}
    for source in ctx.files.srcs:
        reason = _refusal(source.basename)
        if reason:
            fail("%s: %s" % (source.short_path, reason), attr = "srcs")
        header = _header_name(source.basename)
        if header in sources_of:
            fail("%s and %s both give the header %s" %
                 (sources_of[header].short_path, source.short_path, header), attr = "srcs")
        sources_of[header] = source

    headers = []
    for header_name, source in sources_of.items():
        header = ctx.actions.declare_file(header_name)
        arguments = ctx.actions.args()
        arguments.add_all(["--dir", header.dirname, "--no-record", "--header", header_name])
        arguments.add("--source", source)
        arguments.add_all(["--", source.basename])
        ctx.actions.run(
            executable = ctx.executable.vorlixstep,
            inputs = [source],
            outputs = [header],
            arguments = [arguments],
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
        "vorlixstep": attr.label(
            default = "@vorlix//:bin/vorlixstep",
            executable = True,
            allow_single_file = True,
            cfg = "exec",
            doc = "The step program.",
        ),
    },
)
