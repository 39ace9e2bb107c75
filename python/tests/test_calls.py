"""How the module takes its input and reports failures, from several threads
at once, and where it finds the libraries."""
import os
import subprocess
import sys
import textwrap
import threading

import numpy as np
import pytest

import reprofft


def bits(a):
    return np.ascontiguousarray(a).tobytes()


class TestInput:
    x = np.random.default_rng(3).uniform(-1, 1, 64)

    @pytest.mark.parametrize("view", [
        lambda x: x[::2],                                  # strided
        lambda x: x[::-1][::2],                            # negative stride
        lambda x: x[:32].astype(">f8"),                    # big-endian
        lambda x: np.asfortranarray(x.reshape(4, 16))[:, 3],
        lambda x: x[:32].astype(np.float32),               # widened exactly
        lambda x: np.arange(32, dtype=np.int16),
        lambda x: list(x[:32]),
    ])
    def test_converted_not_misread(self, view):
        given = view(self.x)
        plain = np.array([float(v) for v in given])
        assert bits(reprofft.real_transform(given)) == bits(reprofft.real_transform(plain))
        assert bits(reprofft.complex_transform(given)) == bits(reprofft.complex_transform(plain))

    def test_complex_input_of_any_width(self):
        z = (self.x[:32] + 1j * self.x[32:]).astype(np.complex64)
        wide = z.astype(np.complex128)
        assert bits(reprofft.complex_transform(z)) == bits(reprofft.complex_transform(wide))
        assert bits(reprofft.complex_transform(wide[::-1])) == bits(
            reprofft.complex_transform(np.ascontiguousarray(wide[::-1])))

    def test_input_left_unchanged_and_result_new(self):
        for transform, x in [(reprofft.real_transform, self.x.copy()),
                             (reprofft.complex_transform, self.x + 0.5j)]:
            before = x.copy()
            for inverse in (False, True):
                result = transform(x, inverse=inverse)
                assert bits(x) == bits(before)
                assert not np.shares_memory(result, x)


class TestErrors:
    @pytest.mark.parametrize("x", [[], [1.0], np.zeros(1, dtype=complex)])
    def test_fewer_than_two_values(self, x):
        with pytest.raises(ValueError, match="at least 2 values"):
            reprofft.complex_transform(x)
        if np.asarray(x).dtype.kind != "c":
            with pytest.raises(ValueError, match="at least 2 values"):
                reprofft.real_transform(x)

    @pytest.mark.parametrize("inverse", [1, -1, 0, "yes", None, 2.0])
    def test_bad_direction(self, inverse):
        for transform in (reprofft.complex_transform, reprofft.real_transform):
            with pytest.raises(ValueError, match="inverse must be True or False"):
                transform([1.0, 2.0], inverse=inverse)

    def test_numpy_bool_is_a_direction(self):
        assert bits(reprofft.real_transform([1.0, 2.0], inverse=np.bool_(True))) == bits(
            reprofft.real_transform([1.0, 2.0], inverse=True))

    @pytest.mark.parametrize("x", [np.zeros((2, 2)), 3.0])
    def test_not_one_dimensional(self, x):
        with pytest.raises(ValueError, match="one-dimensional"):
            reprofft.complex_transform(x)

    def test_wrong_kinds(self):
        with pytest.raises(TypeError, match="use complex_transform"):
            reprofft.real_transform([1 + 1j, 2])
        with pytest.raises(TypeError):
            reprofft.complex_transform(["a", "b"])

    def test_scratch_exhaustion_is_memory_error(self):
        # 2**22 values need 128 MiB of scratch; the child process allows 64 MiB
        # of address space beyond what it already uses with the input in hand.
        # The failed call leaves the library usable.
        script = textwrap.dedent("""
            import resource
            import numpy as np
            import reprofft
            reprofft.real_transform([1.0, 2.0])
            x = np.zeros(2**22)
            with open("/proc/self/status") as status:
                used = next(int(l.split()[1]) * 1024 for l in status if l.startswith("VmSize:"))
            resource.setrlimit(resource.RLIMIT_AS, (used + 64 * 2**20, resource.RLIM_INFINITY))
            try:
                reprofft.real_transform(x)
            except MemoryError as error:
                print("MemoryError:", error)
            print(reprofft.real_transform([1.0, 2.0]))
        """)
        result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
        assert result.returncode == 0, result.stderr
        assert "MemoryError: real_transform: the 117440512 bytes of scratch" in result.stdout
        assert "[ 6. -2.]" in result.stdout


def test_two_threads_at_once_get_their_own_results():
    inputs = [np.random.default_rng(seed).uniform(-1, 1, 2**16) for seed in (1, 2)]
    expected = [bits(reprofft.complex_transform(x)) for x in inputs]
    barrier = threading.Barrier(len(inputs))
    wrong = []

    def work(i):
        barrier.wait()
        for _ in range(8):
            if bits(reprofft.complex_transform(inputs[i])) != expected[i]:
                wrong.append(i)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(len(inputs))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert wrong == []


class TestLoading:
    def run(self, code, **environment):
        env = {k: v for k, v in os.environ.items() if k != reprofft.ENVIRONMENT_VARIABLE}
        env.update(environment)
        return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                              env=env)

    def folders(self):
        return os.environ[reprofft.ENVIRONMENT_VARIABLE].split(os.pathsep)

    def test_explicit_folders(self, tmp_path):
        code = ("import reprofft; reprofft.load_libraries(%r); "
                "print(reprofft.real_transform([1.0, 2.0]))" % (self.folders(),))
        result = self.run(code)
        assert result.returncode == 0, result.stderr
        assert "[ 6. -2.]" in result.stdout
        result = self.run("import reprofft; reprofft.load_libraries(%r)" % str(tmp_path))
        assert "cannot find the cplxspec library" in result.stderr

    def test_environment_variable_set_wrong_is_an_error(self, tmp_path):
        result = self.run("import reprofft; reprofft.real_transform([1.0, 2.0])",
                          **{reprofft.ENVIRONMENT_VARIABLE: str(tmp_path)})
        assert result.returncode != 0
        assert "cannot find the realspec library" in result.stderr
        assert reprofft.ENVIRONMENT_VARIABLE in result.stderr

    def test_system_loader_when_nothing_is_set(self):
        result = self.run("import reprofft; print(reprofft.real_transform([1.0, 2.0]))",
                          LD_LIBRARY_PATH=os.pathsep.join(self.folders()))
        assert result.returncode == 0, result.stderr
        assert "[ 6. -2.]" in result.stdout

    def test_missing_helper_says_how_to_get_it(self):
        # From the source folder with no build named, there is no helper.
        result = self.run("import reprofft.fft as rf; rf.fft([1.0, 2.0, 3.0])",
                          LD_LIBRARY_PATH=os.pathsep.join(self.folders()))
        assert result.returncode != 0
        assert "cannot find the lines library" in result.stderr
        assert "pip install ./python" in result.stderr
