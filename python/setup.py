"""The package's build: the pure-Python modules, plus the two libraries and
the package's helper compiled with CMake from this repository's sources (the
folder above this one) and copied into reprofft/_libs, so that an installed
package needs nothing else. Metadata is in pyproject.toml.

Needs cmake and a C++17 compiler (Debian: cmake, g++). REPROFFT_CMAKE_ARGS
adds configure options, e.g. "-DEXACT_SINCOS=ON" for the libraries' own
correctly rounded sine-cosine; CMAKE_BUILD_PARALLEL_LEVEL sets the jobs.
"""
import os
import shlex
import shutil
import subprocess

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py

try:
    from setuptools.command.bdist_wheel import bdist_wheel
except ImportError:  # setuptools before 70.1: the wheel package's command
    from wheel.bdist_wheel import bdist_wheel

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(HERE)
# The files reprofft/_loader.py looks for in _libs, by the names it loads.
BUNDLED = ("libcplxspec.so.1", "librealspec.so.1", "libreprofft_lines.so")


class BuildWithLibraries(build_py):
    def run(self):
        super().run()
        if not os.path.isfile(os.path.join(REPOSITORY, "cplxspec", "CMakeLists.txt")):
            raise SystemExit("reprofft builds cplxspec and realspec from the repository's "
                             "sources, which are not in %s: build from a checkout of the "
                             "repository (pip install ./python)" % REPOSITORY)
        cmake = shutil.which("cmake")
        if cmake is None:
            raise SystemExit("reprofft needs cmake and a C++17 compiler to build its "
                             "libraries (Debian: apt-get install cmake g++)")
        work = os.path.join(os.path.abspath(self.get_finalized_command("build").build_temp),
                            "reprofft-native")
        stage = os.path.join(work, "stage")
        configure = [cmake, "-S", HERE, "-B", os.path.join(work, "build"),
                     "-DCMAKE_BUILD_TYPE=Release"]
        configure += shlex.split(os.environ.get("REPROFFT_CMAKE_ARGS", ""))
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(os.cpu_count() or 1, 4))
        self.spawn(configure)
        self.spawn([cmake, "--build", os.path.join(work, "build"), "--parallel", jobs])
        if os.path.isdir(stage):
            shutil.rmtree(stage)
        self.spawn([cmake, "--install", os.path.join(work, "build"), "--prefix", stage])
        target = os.path.join(os.path.abspath(self.build_lib), "reprofft", "_libs")
        os.makedirs(target, exist_ok=True)
        for name in BUNDLED:
            # Copies of the files themselves: a wheel keeps no symbolic links.
            shutil.copyfile(os.path.join(stage, name), os.path.join(target, name))


class WithLibraries(Distribution):
    """A distribution with compiled code, though no Python extension module:
    installed into the platform's site folder, its wheel tagged for the
    platform."""

    def has_ext_modules(self):
        return True


class PlatformWheel(bdist_wheel):
    """Tagged for this platform and any Python 3 (py3-none-<platform>): the
    libraries are loaded through ctypes and use no Python ABI."""

    def get_tag(self):
        _, _, platform = super().get_tag()
        return "py3", "none", platform


setup(distclass=WithLibraries,
      cmdclass={"build_py": BuildWithLibraries, "bdist_wheel": PlatformWheel})
