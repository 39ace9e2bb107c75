"""reprofft.fft: the documented bits of every line, numpy.fft's shapes, types,
values and errors, the order of the n-d transforms, lengths of one, input
layouts and threads."""
import os
import subprocess
import sys
import textwrap
import warnings

import numpy as np
import pytest

import reprofft
import reprofft.fft as rf

ONE_DIMENSIONAL = ["fft", "ifft", "rfft", "irfft", "hfft", "ihfft"]
NORMS = [None, "backward", "ortho", "forward"]


def bits(a):
    return np.ascontiguousarray(a).tobytes()


def scaled(values, factor):
    # Part by part, as the package multiplies: numpy's complex * float would
    # go through a complex product and change signed zeros.
    if factor == 1:
        return values
    out = np.empty_like(values)
    if values.dtype.kind == "c":
        out.real = values.real * factor
        out.imag = values.imag * factor
    else:
        out[...] = values * factor
    return out


def factor(n, norm, forward):
    # numpy's normalisation: 1/n on the side the norm names, 1/sqrt(n) for ortho.
    if norm == "ortho":
        return 1 / np.sqrt(n)
    divided = (norm == "forward") if forward else (norm in (None, "backward"))
    return 1 / n if divided else 1


def fitted(line, length):
    out = np.zeros(length, dtype=line.dtype)
    out[:min(length, line.size)] = line[:length]
    return out


def reference_line(name, line, n, norm):
    """One line of the result as the module documents it, from the 1-D calls."""
    swap = {None: "forward", "backward": "forward", "ortho": "ortho", "forward": "backward"}
    if name == "hfft":
        return reference_line("irfft", np.conjugate(line), n, swap[norm])
    if name == "ihfft":
        return np.conjugate(reference_line("rfft", line, n, swap[norm]))
    if name in ("fft", "ifft"):
        x = fitted(line.astype(complex), n)
        y = reprofft.complex_transform(x, inverse=name == "ifft") if n > 1 else x
        return scaled(y, factor(n, norm, name == "fft"))
    if name == "rfft":
        x = fitted(line.real, n)
        if n == 1:
            return x.astype(complex)
        return scaled(reprofft.rfft_from_packed(reprofft.real_transform(x), n),
                      factor(n, norm, True))
    x = fitted(line.astype(complex), n // 2 + 1)
    if n == 1:
        return x.real.copy()
    samples = reprofft.real_transform(reprofft.packed_from_rfft(x, n), inverse=True)
    return scaled(samples, 0.5 * factor(n, norm, False))


def lines(seed, shape, special=True):
    rng = np.random.default_rng(seed)
    x = rng.uniform(-1, 1, shape) + 1j * rng.uniform(-1, 1, shape)
    if special:
        # Signed zeros, a subnormal, a huge value, NaN and infinity: the
        # helper must move bits, not values.
        x[0, :] = 0.0
        x[0, ::2] = -0.0
        x[1, 0] = complex(5e-324, -1e300)
        x[2, 1] = complex(np.nan, 1.0)
        x[3, 0] = complex(np.inf, -0.0)
    return x


@pytest.mark.parametrize("name", ONE_DIMENSIONAL)
@pytest.mark.parametrize("norm", NORMS)
@pytest.mark.parametrize("length, n", [(2, None), (3, None), (8, None), (15, None), (97, None),
                                       (12, 7), (6, 16), (9, 1), (1, None)])
def test_every_line_is_one_library_call_then_one_factor(name, norm, length, n):
    x = lines(length, (5, length), special=length >= 2)
    given = x.real.copy() if name in ("rfft", "ihfft") else x
    for axis in (0, 1):
        data = given if axis == 1 else given.T.copy()
        kept = n if n is not None else (2 * (length - 1) if name in ("irfft", "hfft") else length)
        if kept < 1:
            continue
        got = getattr(rf, name)(data, n=n, axis=axis, norm=norm, workers=2)
        for i in range(data.shape[1 - axis]):
            line = data[i] if axis == 1 else data[:, i]
            want = reference_line(name, line, kept, norm)
            assert bits(got[i] if axis == 1 else got[:, i]) == bits(want), (name, axis, i)


CALLS = [
    ("fft", (5, 8), dict()), ("fft", (5, 8), dict(n=11, axis=0)),
    ("ifft", (4, 6, 3), dict(n=4, axis=1, norm="ortho")),
    ("rfft", (7, 10), dict(axis=0, norm="forward")), ("rfft", (3, 9), dict(n=6)),
    ("irfft", (4, 6), dict()), ("irfft", (4, 6), dict(n=13, axis=1, norm="ortho")),
    ("irfft", (6, 4), dict(n=3, axis=0)),
    ("hfft", (3, 7), dict()), ("hfft", (3, 7), dict(n=9, norm="forward")),
    ("ihfft", (3, 7), dict()), ("ihfft", (3, 7), dict(n=4, axis=0, norm="ortho")),
    ("fft2", (4, 6), dict()), ("fft2", (3, 4, 5), dict(s=(5, 3), axes=(2, 0))),
    ("ifft2", (4, 6), dict(norm="forward")),
    ("fftn", (3, 4, 5), dict()), ("fftn", (3, 4, 5), dict(axes=(1,))),
    ("fftn", (3, 4, 5), dict(s=(2, 6))), ("ifftn", (3, 4, 5), dict(axes=(2, 0), norm="ortho")),
    ("rfft2", (6, 8), dict()), ("rfftn", (3, 4, 5), dict()),
    ("rfftn", (3, 4, 5), dict(axes=(2, 0), s=(6, 3))),
    ("irfft2", (6, 5), dict()), ("irfftn", (3, 4, 5), dict(s=(3, 4, 7))),
    ("irfftn", (3, 4, 5), dict(axes=(0, 2), norm="forward")),
    ("fft", (1, 1), dict()), ("rfft", (4, 1), dict()), ("irfft", (3, 1), dict(n=1)),
    ("fftn", (1, 1, 3), dict()), ("fft", (0, 8), dict()), ("rfft", (2, 0, 6), dict()),
]


@pytest.mark.parametrize("name, shape, kwargs", CALLS)
def test_numpy_shapes_types_and_values(name, shape, kwargs):
    rng = np.random.default_rng(len(shape) * 100 + sum(shape))
    x = rng.uniform(-1, 1, shape)
    if name.startswith(("i", "hfft")) and not name.startswith("ihfft"):
        x = x + 1j * rng.uniform(-1, 1, shape)
    got = getattr(rf, name)(x, **kwargs)
    want = getattr(np.fft, name)(x, **kwargs)
    assert got.shape == want.shape and got.dtype == want.dtype
    np.testing.assert_allclose(got, want, rtol=0, atol=1e-13 * max(1.0, np.abs(want).max(initial=0)))


@pytest.mark.parametrize("call", [
    lambda f: f.fft([1, 2, 3], 0),
    lambda f: f.ifft([]),
    lambda f: f.irfft([1 + 1j]),
    lambda f: f.fft([1, 2], norm="bad"),
    lambda f: f.hfft([1, 2], norm="bad"),
    lambda f: f.fft(np.zeros(3), axis=1),
    lambda f: f.fft(np.zeros(3), n=4, axis=1),
    lambda f: f.rfft(np.zeros((2, 3)), axis=-3, n=2),
    lambda f: f.fft(3.0),
    lambda f: f.fft(["a", "b"]),
    lambda f: f.fftn(np.zeros((2, 3)), s=(4,), axes=(0, 1)),
    lambda f: f.fft2(np.zeros(3)),
    lambda f: f.irfftn(np.zeros((2, 3)), s=(2, 0)),
])
def test_numpy_errors(call):
    with pytest.raises(Exception) as numpy_error:
        call(np.fft)
    with pytest.raises(type(numpy_error.value)) as ours:
        call(rf)
    assert str(ours.value) == str(numpy_error.value)


def test_complex_input_to_a_real_transform_is_cut_with_numpy_warning():
    x = np.array([1 + 2j, 3, 4 - 1j])
    with pytest.warns(np.ComplexWarning):
        got = rf.rfft(x)
    assert bits(got) == bits(rf.rfft(x.real))


def test_nd_transforms_are_1d_transforms_in_numpy_order():
    x = lines(7, (4, 6, 10), special=False)
    r = x.real.copy()
    cases = [
        (rf.fft2(x), rf.fft(rf.fft(x, axis=-1), axis=-2)),
        (rf.ifftn(x, axes=(2, 0, 1), norm="ortho"),
         rf.ifft(rf.ifft(rf.ifft(x, axis=1, norm="ortho"), axis=0, norm="ortho"), axis=2,
                 norm="ortho")),
        (rf.fftn(x, s=(5, 3), axes=(0, 2)), rf.fft(rf.fft(x, 3, axis=2), 5, axis=0)),
        (rf.rfftn(r, axes=(1, 0, 2)), rf.fft(rf.fft(rf.rfft(r, axis=2), axis=1), axis=0)),
        (rf.irfftn(x, axes=(2, 0, 1)),
         rf.irfft(rf.ifft(rf.ifft(x, axis=2), axis=0), 2 * (6 - 1), axis=1)),
        (rf.hfftn(x, norm="ortho"), rf.irfftn(np.conjugate(x), norm="ortho")),
        (rf.ihfft2(r), np.conjugate(rf.rfft2(r, norm="forward"))),
    ]
    for i, (got, want) in enumerate(cases):
        assert got.shape == want.shape and bits(got) == bits(want), i


@pytest.mark.parametrize("name", ["fft", "ifft", "rfft", "ihfft", "fftn", "rfftn"])
@pytest.mark.parametrize("norm", NORMS)
def test_lines_of_one_value_are_the_identity(name, norm):
    x = np.array([[-0.0, 2.5, np.nan, -7e-310]]).T
    if name in ("fft", "ifft", "fftn"):
        x = x.astype(complex)
        x.imag = np.array([[3.0, -0.0, 1.0, np.inf]]).T
    kwargs = {"axes": (1,)} if name.endswith("n") else {}
    got = getattr(rf, name)(x, norm=norm, **kwargs)
    want = x.astype(complex)
    if name == "ihfft":
        want = np.conjugate(want)
    assert bits(got) == bits(want)
    for n_norm in NORMS:
        back = rf.irfft(x.astype(complex), n=1, norm=n_norm)
        assert bits(back) == bits(np.ascontiguousarray(x.real))


@pytest.mark.parametrize("view", [
    lambda x: x[::-1],                                   # negative row stride
    lambda x: x[:, ::-1],                                # negative element stride
    lambda x: np.asfortranarray(x),
    lambda x: x[1:6, 3:15],                              # rows of a wider array
    lambda x: x[:, 3:15].astype(">c16"),                 # big-endian
    lambda x: x[:, 2:14:2].copy(),
])
def test_layouts_and_byte_orders_give_the_same_bits(view):
    x = lines(3, (7, 18), special=False)
    given = view(x)
    plain = np.array(given.tolist(), dtype=complex)
    before = bits(given)
    for name in ONE_DIMENSIONAL:
        for axis in (0, 1):
            data, reference = (given.real, plain.real) if name in ("rfft", "ihfft") else (
                given, plain)
            assert bits(getattr(rf, name)(data, axis=axis)) == bits(
                getattr(rf, name)(reference, axis=axis)), (name, axis)
    assert bits(given) == before


def test_narrower_and_integer_inputs_are_widened_exactly():
    x = np.arange(-8, 12, dtype=np.int16).reshape(4, 5)
    assert bits(rf.fft(x)) == bits(rf.fft(x.astype(float)))
    assert bits(rf.rfft(x.astype(np.float32))) == bits(rf.rfft(x.astype(float)))
    assert bits(rf.ifft(x.astype(np.complex64))) == bits(rf.ifft(x.astype(complex)))
    assert bits(rf.fft(x.tolist())) == bits(rf.fft(x.astype(float)))


@pytest.mark.parametrize("workers", [None, 1, 2, 3, 7, 64, -1, -2 if os.cpu_count() > 1 else -1])
def test_threads_share_the_lines_without_changing_a_bit(workers):
    x = lines(11, (7, 60), special=False)
    assert bits(rf.fft(x, workers=workers)) == bits(rf.fft(x))
    assert bits(rf.irfft(x, axis=0, workers=workers)) == bits(rf.irfft(x, axis=0))
    assert bits(rf.rfftn(x.real, workers=workers)) == bits(rf.rfftn(x.real))


@pytest.mark.parametrize("workers, error", [
    (0, ValueError), (-(os.cpu_count() or 1) - 1, ValueError), (1.5, TypeError), ("2", TypeError)])
def test_bad_worker_counts(workers, error):
    with pytest.raises(error):
        rf.fft(np.ones(4), workers=workers)


@pytest.mark.parametrize("call, budget_mib", [
    # A line of 2**22 values: its output takes 64 MiB (complex) or 32 MiB
    # (rfft), the helper's split copy of a complex line 64 MiB, the library's
    # scratch 80 MiB (complex) or 112 MiB (real). The budget is address space
    # beyond what the child uses with the input in hand.
    ("rf.fft(x)", 96),            # the helper's copy cannot be had
    ("rf.fft(x)", 160),           # the library's scratch cannot be had
    ("rf.rfft(x.real)", 96),      # the library's scratch, a real line
])
def test_memory_that_cannot_be_had_is_memory_error(call, budget_mib):
    # The failed call leaves the package usable.
    script = textwrap.dedent("""
        import resource
        import numpy as np
        import reprofft.fft as rf
        rf.fft(np.ones(4))
        x = np.zeros(2**22, dtype=complex)
        with open("/proc/self/status") as status:
            used = next(int(l.split()[1]) * 1024 for l in status if l.startswith("VmSize:"))
        resource.setrlimit(resource.RLIMIT_AS, (used + %d * 2**20, resource.RLIM_INFINITY))
        try:
            %s
        except MemoryError as error:
            print("MemoryError:", error)
        print(rf.rfft([1.0, 2.0]))
    """) % (budget_mib, call)
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
    assert result.returncode == 0, result.stderr
    assert "MemoryError: the memory to transform a line of 4194304 values" in result.stdout
    assert "[ 3.+0.j -1.+0.j]" in result.stdout


def test_lines_too_long_for_the_libraries_are_refused_before_any_padding():
    for call in (lambda: rf.fft(np.ones(2), n=2**31), lambda: rf.irfft(np.ones(2), n=2**31)):
        with pytest.raises(ValueError, match="at most 2147483647 values per line"):
            call()


def test_frequency_helpers_are_numpy_s():
    for name in ("fftfreq", "rfftfreq", "fftshift", "ifftshift"):
        assert getattr(rf, name) is getattr(np.fft, name)


def test_all_names_of_numpy_fft_are_here():
    for name in np.fft.__all__:
        assert callable(getattr(rf, name)), name
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        rf.fft(np.ones(4))
