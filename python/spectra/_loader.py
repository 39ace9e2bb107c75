"""Finding and loading the two shared libraries.

The places searched, in order of precedence:

1. the directories given to ``load_libraries(path)``;
2. the directories in the environment variable SPECTRA_LIBRARY_PATH
   (separated like PATH); when it is set, nothing else is searched, so that
   a wrong setting is an error rather than a quiet fall-back to another copy;
3. the lib folders of this Python's prefix and of /usr/local (the default
   installation prefix), then the system's dynamic loader (LD_LIBRARY_PATH,
   the ldconfig cache, /usr/lib).
"""
import ctypes
import os
import sys
import threading

ENVIRONMENT_VARIABLE = "SPECTRA_LIBRARY_PATH"
_SONAME = {"cplxspec": "libcplxspec.so.1", "realspec": "librealspec.so.1"}
_EXPORT = {"cplxspec": "CPLXSPEC", "realspec": "REALSPEC"}

_lock = threading.Lock()
_routines = {}

_double_p = ctypes.POINTER(ctypes.c_double)
_int32_p = ctypes.POINTER(ctypes.c_int32)
_ARGTYPES = {
    "cplxspec": [_double_p, _double_p, _int32_p, _int32_p, _int32_p],
    "realspec": [_double_p, _int32_p, _int32_p, _int32_p],
}


def _as_directories(path):
    if isinstance(path, (str, bytes, os.PathLike)):
        return [os.fspath(path)]
    return [os.fspath(p) for p in path]


def _installed_directories():
    prefixes = [sys.prefix, "/usr/local"]
    folders = ["lib", "lib64"]
    multiarch = getattr(sys.implementation, "_multiarch", None)
    if multiarch:
        folders.append(os.path.join("lib", multiarch))
    return [os.path.join(p, f) for p in prefixes for f in folders]


def _open(name, directories, use_system_loader):
    tried = []
    for directory in directories:
        for file_name in (_SONAME[name], "lib%s.so" % name):
            candidate = os.path.join(directory, file_name)
            if os.path.exists(candidate):
                return ctypes.CDLL(candidate)
            tried.append(candidate)
    if use_system_loader:
        try:
            return ctypes.CDLL(_SONAME[name])
        except OSError:
            tried.append(_SONAME[name] + " through the system's loader")
    raise OSError(
        "cannot find the %s library; tried %s. Set %s to the folder that holds it, "
        "or call spectra.load_libraries(folder)." % (name, ", ".join(tried), ENVIRONMENT_VARIABLE))


def _bind(name, library):
    routine = getattr(library, _EXPORT[name])
    routine.argtypes = _ARGTYPES[name]
    routine.restype = None
    return routine


def load_libraries(path):
    """Loads both libraries from `path`: a folder, or a sequence of folders,
    that holds libcplxspec.so.1 and librealspec.so.1 (or the .so links).
    Later calls of the transforms use these copies. Raises OSError when a
    library is not there."""
    directories = _as_directories(path)
    loaded = {name: _bind(name, _open(name, directories, False)) for name in _SONAME}
    with _lock:
        _routines.update(loaded)


def routine(name):
    """The export of library `name` ("cplxspec" or "realspec"), loaded on
    first use from the environment variable's folders or the installed
    prefix."""
    found = _routines.get(name)
    if found is not None:
        return found
    with _lock:
        if name not in _routines:
            setting = os.environ.get(ENVIRONMENT_VARIABLE)
            if setting:
                directories = [d for d in setting.split(os.pathsep) if d]
                library = _open(name, directories, False)
            else:
                library = _open(name, _installed_directories(), True)
            _routines[name] = _bind(name, library)
        return _routines[name]
