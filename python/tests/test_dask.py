"""reprofft.fft's functions under dask.array.fft.fft_wrap, on Dask's threaded
scheduler: a chunked array (whole lines in each chunk) transformed chunk by
chunk gives the bits of the in-memory call."""
import numpy as np
import pytest

da = pytest.importorskip("dask.array")

import reprofft.fft as rf  # noqa: E402


def bits(a):
    return np.ascontiguousarray(a).tobytes()


def signal(name, shape):
    rng = np.random.default_rng(5)
    x = rng.uniform(-1, 1, shape)
    return x if name in ("rfft", "ihfft") else x + 1j * rng.uniform(-1, 1, shape)


@pytest.mark.parametrize("name, n", [("fft", None), ("ifft", 50), ("rfft", None),
                                     ("irfft", 95), ("hfft", None), ("ihfft", 40)])
def test_threaded_scheduler_gives_the_in_memory_bits(name, n):
    x = signal(name, (240, 48))
    wrapped = da.fft.fft_wrap(getattr(rf, name))
    lazy = wrapped(da.from_array(x, chunks=(30, 48)), n, -1)
    assert lazy.numblocks == (8, 1)
    got = lazy.compute(scheduler="threads", num_workers=2)
    assert bits(got) == bits(getattr(rf, name)(x, n))


def test_lines_along_the_first_axis():
    x = signal("fft", (48, 240))
    got = da.fft.fft_wrap(rf.fft)(da.from_array(x, chunks=(48, 60)), axis=0)
    assert bits(got.compute(scheduler="threads")) == bits(rf.fft(x, axis=0))
