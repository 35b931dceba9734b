"""Search paths for tests, made so that what is installed on the machine never
decides a test: vorlix installed (its programs in /usr/bin, beside the
compilers) must change nothing.

A test never takes a directory off PATH, which would take every other tool
there with it. A program it must not find is left out of a private directory
of links that stands in for the directory holding it; a program it needs is
a link in a private directory of its own.
"""
import atexit
import os
import shutil
import tempfile

# What an installed vorlix puts on PATH.
VORLIX_PROGRAMS = ("vorlix", "vorlixsync", "vorlixstep")

_stand_ins = {}    # real path of a PATH directory -> its private stand-in
_stand_in_root = None


def link_dir(directory, links):
    """Makes directory (which must not exist) holding a symbolic link
    name -> target for each item of links; returns directory."""
    os.mkdir(directory)
    for name, target in links.items():
        os.symlink(target, os.path.join(directory, name))
    return directory


def _root():
    global _stand_in_root
    if _stand_in_root is None:
        _stand_in_root = tempfile.mkdtemp(prefix="vorlix-path-")
        # Tests that run a program as another user need it searchable.
        os.chmod(_stand_in_root, 0o755)
        atexit.register(shutil.rmtree, _stand_in_root, True)
    return _stand_in_root


def _stand_in(directory, hidden):
    key = (os.path.realpath(directory), hidden)
    if key not in _stand_ins:
        stand_in = os.path.join(_root(), str(len(_stand_ins)))
        with os.scandir(directory) as entries:
            link_dir(stand_in, {e.name: e.path for e in entries if e.name not in hidden})
        _stand_ins[key] = stand_in
    return _stand_ins[key]


def host_path(path=None, hidden=VORLIX_PROGRAMS):
    """path (by default this process's PATH) with every directory that holds
    one of the programs named in hidden replaced by a private directory of
    links to everything else it holds: the host's tools, in their order,
    without vorlix's programs. The stand-ins are made once per process and
    removed when it ends."""
    if path is None:
        path = os.environ.get("PATH", "/usr/bin:/bin")
    hidden = tuple(hidden)
    dirs = []
    for directory in path.split(os.pathsep):
        if directory and any(os.path.lexists(os.path.join(directory, name)) for name in hidden):
            directory = _stand_in(directory, hidden)
        dirs.append(directory)
    absolute = os.pathsep.join(d for d in dirs if os.path.isabs(d))
    assert not any(shutil.which(name, path=absolute) for name in hidden), dirs
    return os.pathsep.join(dirs)
