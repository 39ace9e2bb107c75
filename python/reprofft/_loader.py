"""Finding and loading the two libraries and the package's compiled helper.

The libraries, in order of precedence:

1. the folders given to ``load_libraries(path)``;
2. the folders in the environment variable REPROFFT_LIBRARY_PATH (separated
   like PATH); when it is set, nothing else is searched, so that a wrong
   setting is an error rather than a quiet fall-back to another copy;
3. the copies that the package's install built and put inside the package
   (the ``_libs`` folder beside this file);
4. the lib folders of this Python's prefix and of /usr/local (the default
   installation prefix), then the system's dynamic loader (LD_LIBRARY_PATH,
   the ldconfig cache, /usr/lib).

The helper (libreprofft_lines.so, native/lines.h) belongs to the package and
is taken from ``_libs``; a package used straight from its source folder has
none there and takes it from the folders of 1 or 2 (a build tree).
"""
import ctypes
import os
import sys
import threading

ENVIRONMENT_VARIABLE = "REPROFFT_LIBRARY_PATH"
BUNDLED_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "_libs")

_FILE_NAMES = {
    "cplxspec": ("libcplxspec.so.1", "libcplxspec.so"),
    "realspec": ("librealspec.so.1", "librealspec.so"),
    "lines": ("libreprofft_lines.so",),
}
_EXPORT = {"cplxspec": "CPLXSPEC", "realspec": "REALSPEC"}

_double_p = ctypes.POINTER(ctypes.c_double)
_int32_p = ctypes.POINTER(ctypes.c_int32)
_ARGTYPES = {
    "cplxspec": [_double_p, _double_p, _int32_p, _int32_p, _int32_p],
    "realspec": [_double_p, _int32_p, _int32_p, _int32_p],
}
# reprofft_complex_lines(routine, in, in_row_stride, out, count, n, isign, scale, threads)
# and the two real ones, which have no isign.
_LINE_ARGUMENTS = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int64, ctypes.c_void_p,
                   ctypes.c_int64, ctypes.c_int32]
_LINE_ENTRIES = {
    "reprofft_complex_lines": _LINE_ARGUMENTS + [ctypes.c_int32, ctypes.c_double, ctypes.c_int32],
    "reprofft_real_forward_lines": _LINE_ARGUMENTS + [ctypes.c_double, ctypes.c_int32],
    "reprofft_real_inverse_lines": _LINE_ARGUMENTS + [ctypes.c_double, ctypes.c_int32],
}

_lock = threading.Lock()
_loaded = {}          # name -> (routine or helper library, file it came from, address)
_explicit = []        # folders given to load_libraries


def _as_directories(path):
    if isinstance(path, (str, bytes, os.PathLike)):
        return [os.fsdecode(path)]
    return [os.fsdecode(p) for p in path]


def _environment_directories():
    setting = os.environ.get(ENVIRONMENT_VARIABLE)
    return [d for d in setting.split(os.pathsep) if d] if setting else None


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
        for file_name in _FILE_NAMES[name]:
            candidate = os.path.join(directory, file_name)
            if os.path.exists(candidate):
                return ctypes.CDLL(candidate), candidate
            tried.append(candidate)
    if use_system_loader:
        try:
            return ctypes.CDLL(_FILE_NAMES[name][0]), _FILE_NAMES[name][0]
        except OSError:
            tried.append(_FILE_NAMES[name][0] + " through the system's loader")
    if name == "lines":
        advice = ("it is built by the package's install (pip install ./python); a package "
                  "used from its source folder needs %s set to a build folder that holds it"
                  % ENVIRONMENT_VARIABLE)
    else:
        advice = ("set %s to the folder that holds it, or call reprofft.load_libraries(folder)"
                  % ENVIRONMENT_VARIABLE)
    raise OSError("cannot find the %s library; tried %s. %s"
                  % (name, ", ".join(tried) or "no folder", advice[0].upper() + advice[1:]))


def _bind(name, opened):
    library, path = opened
    if name == "lines":
        for entry, argtypes in _LINE_ENTRIES.items():
            function = getattr(library, entry)
            function.argtypes = argtypes
            function.restype = ctypes.c_int32
        return library, path, None
    routine = getattr(library, _EXPORT[name])
    routine.argtypes = _ARGTYPES[name]
    routine.restype = None
    return routine, path, ctypes.cast(routine, ctypes.c_void_p).value


def _search(name):
    given = _explicit or _environment_directories()
    if name == "lines":
        return _open(name, [BUNDLED_FOLDER] + (given or []), False)
    if given is not None:
        return _open(name, given, False)
    return _open(name, [BUNDLED_FOLDER] + _installed_directories(), True)


def load_libraries(path):
    """Loads both libraries from `path`: a folder, or a sequence of folders,
    that holds libcplxspec.so.1 and librealspec.so.1 (or the .so links).
    Later calls of every transform use these copies. Raises OSError when a
    library is not there."""
    directories = _as_directories(path)
    loaded = {name: _bind(name, _open(name, directories, False)) for name in _EXPORT}
    with _lock:
        _explicit[:] = directories
        _loaded.update(loaded)


def _get(name):
    found = _loaded.get(name)
    if found is None:
        with _lock:
            if name not in _loaded:
                _loaded[name] = _bind(name, _search(name))
            found = _loaded[name]
    return found


def routine(name):
    """The export of library `name` ("cplxspec" or "realspec"), loaded on
    first use."""
    return _get(name)[0]


def routine_address(name):
    """The address of that export, for the helper."""
    return _get(name)[2]


def helper():
    """The package's compiled helper, loaded on first use."""
    return _get("lines")[0]


def loaded_files():
    """The file each library and the helper was loaded from (a path, or the
    bare name handed to the system's loader), for those loaded so far."""
    with _lock:
        return {name: path for name, (_, path, _) in _loaded.items()}
