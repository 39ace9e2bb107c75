"""reprofft.fft on a distributed.LocalCluster of two worker processes on this
machine: a chunked 2-D array (whole lines in each chunk), transformed on the
workers, bit-identical to the in-memory result.

The cluster listens on 127.0.0.1 only and every wait is bounded; CTest's
timeout ends a run that hangs all the same."""
import os
import sys

import numpy as np
import pytest

da = pytest.importorskip("dask.array")
distributed = pytest.importorskip("distributed")

import reprofft.fft as rf  # noqa: E402

TIMEOUT = 60


def bits(a):
    return np.ascontiguousarray(a).tobytes()


def test_worker_processes_give_the_in_memory_bits():
    rng = np.random.default_rng(9)
    x = rng.uniform(-1, 1, (400, 120)) + 1j * rng.uniform(-1, 1, (400, 120))
    lazy_fft = da.fft.fft_wrap(rf.fft)(da.from_array(x, chunks=(50, 120)))
    lazy_irfft = da.fft.fft_wrap(rf.irfft)(da.from_array(x, chunks=(100, 120)), 200)
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", dashboard_address=None,
                                  timeout=TIMEOUT) as cluster, \
            distributed.Client(cluster, timeout=TIMEOUT) as client:
        spectrum, samples = client.compute([lazy_fft, lazy_irfft], sync=False)
        spectrum = spectrum.result(timeout=TIMEOUT)
        samples = samples.result(timeout=TIMEOUT)
        workers = client.run(lambda: (os.getpid(), "reprofft.fft" in sys.modules))
    assert bits(spectrum) == bits(rf.fft(x))
    assert bits(samples) == bits(rf.irfft(x, 200))
    pids = [pid for pid, _ in workers.values()]
    assert len(set(pids)) == 2 and os.getpid() not in pids
    assert any(imported for _, imported in workers.values())
