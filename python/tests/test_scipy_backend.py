"""reprofft.fft as scipy.fft's backend: scipy's fft family comes here with
scipy's arguments and result types; the rest falls back or raises as scipy
says."""
import subprocess
import sys
import textwrap

import numpy as np
import pytest

scipy_fft = pytest.importorskip("scipy.fft")

import reprofft.fft as rf  # noqa: E402

FAMILY = ["fft", "ifft", "rfft", "irfft", "hfft", "ihfft", "fft2", "ifft2", "rfft2", "irfft2",
          "hfft2", "ihfft2", "fftn", "ifftn", "rfftn", "irfftn", "hfftn", "ihfftn"]
REAL_INPUT = {"rfft", "ihfft", "rfft2", "ihfft2", "rfftn", "ihfftn"}


def bits(a):
    return np.ascontiguousarray(a).tobytes()


def data(name, dtype=None):
    rng = np.random.default_rng(len(name))
    x = rng.uniform(-1, 1, (6, 10))
    if name not in REAL_INPUT:
        x = x + 1j * rng.uniform(-1, 1, (6, 10))
    if dtype is not None:
        x = x.astype(dtype) if np.dtype(dtype).kind == "c" else x.real.astype(dtype)
    return x


@pytest.mark.parametrize("name", FAMILY)
def test_scipy_family_gives_our_bits(name):
    x = data(name)
    ours = getattr(rf, name)(x, norm="ortho")
    with scipy_fft.set_backend(rf, only=True):
        got = getattr(scipy_fft, name)(x, norm="ortho", overwrite_x=True, workers=2)
        positional = getattr(scipy_fft, name)(x, None, (0,) if name[-1] in "2n" else 0)
    assert got.dtype == ours.dtype and bits(got) == bits(ours)
    first_axis = getattr(rf, name)(x, None, (0,) if name[-1] in "2n" else 0)
    assert bits(positional) == bits(first_axis)
    # Not scipy's own bits (pocketfft rounds differently): the backend was used.
    assert bits(getattr(scipy_fft, name)(x, norm="ortho")) != bits(ours)


@pytest.mark.parametrize("name", ["fft", "rfft", "irfft", "ihfft2", "fftn"])
@pytest.mark.parametrize("dtype, single", [(np.float16, True), (np.float32, True),
                                           (np.complex64, True), (np.longdouble, False),
                                           (np.clongdouble, False), (np.int32, False)])
def test_scipy_result_types_from_our_double_results(name, dtype, single):
    if name in REAL_INPUT and np.dtype(dtype).kind == "c":
        return
    x = data(name, dtype)
    with scipy_fft.set_backend(rf, only=True):
        got = getattr(scipy_fft, name)(x)
    with scipy_fft.set_backend("scipy", only=True):
        scipy_type = getattr(scipy_fft, name)(x).dtype
    assert got.dtype == scipy_type
    double = getattr(rf, name)(x)
    if single:
        assert bits(got) == bits(double.astype(scipy_type))
    else:
        assert bits(got.astype(double.dtype)) == bits(double)


def test_scipy_s_refusals():
    with scipy_fft.set_backend(rf, only=True):
        with pytest.raises(TypeError, match="x must be a real sequence"):
            scipy_fft.rfft(np.ones(4, dtype=complex))
        with pytest.raises(NotImplementedError, match="plan"):
            scipy_fft.fft(np.ones(4), plan=object())
        with pytest.raises(ValueError, match="workers must not be zero"):
            scipy_fft.fft(np.ones(4), workers=0)


def test_workers_default_to_scipy_s_setting(monkeypatch):
    from reprofft import _lines
    seen = []
    counted = _lines.thread_count
    monkeypatch.setattr(_lines, "thread_count", lambda w: seen.append(w) or counted(w))
    with scipy_fft.set_backend(rf, only=True):
        scipy_fft.fft(np.ones((3, 4)))
        with scipy_fft.set_workers(2):
            scipy_fft.fft(np.ones((3, 4)))
        scipy_fft.fft(np.ones((3, 4)), workers=-1)
    assert seen == [1, 2, -1]


def test_other_functions_fall_back_or_raise():
    x = np.arange(8.0)
    with scipy_fft.set_backend("scipy", only=True):
        expected = scipy_fft.dct(x)
    with scipy_fft.set_backend(rf):
        assert bits(scipy_fft.dct(x)) == bits(expected)
    with scipy_fft.set_backend(rf, only=True):
        with pytest.raises(Exception, match="No selected backends had an implementation"):
            scipy_fft.dst(x)


def test_global_backend():
    # In a child process: the global backend and registered backends stay set.
    script = textwrap.dedent("""
        import numpy as np, scipy.fft, reprofft.fft as rf
        x = np.arange(12.0).reshape(3, 4)
        scipy.fft.set_global_backend(rf)
        print(scipy.fft.rfft2(x).tobytes() == rf.rfft2(x).tobytes())
        try:
            scipy.fft.dct(x)
        except Exception as error:
            print(type(error).__name__)
        scipy.fft.register_backend("scipy")
        print(scipy.fft.dct(x).shape)
    """)
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["True", "BackendNotImplementedError", "(3,", "4)"]
