"""The conversions between the packed real spectrum and numpy's rfft layout."""
import numpy as np
import pytest

import reprofft


@pytest.mark.parametrize("packed, n, rfft", [
    ([6, -2], 2, [3, -1]),
    ([12, -3, -2], 3, [6, -1.5 + 1j]),
    ([6, -2, 2, 4], 4, [3, 1 - 2j, -1]),
    ([2, 4, 6, 8, 10], 5, [1, 2 - 3j, 4 - 5j]),
    ([2, 4, 6, 8, 10, 12], 6, [1, 3 - 4j, 5 - 6j, 2]),
])
def test_element_order(packed, n, rfft):
    got = reprofft.rfft_from_packed(np.array(packed, dtype=float), n)
    np.testing.assert_array_equal(got, np.array(rfft, dtype=complex))
    np.testing.assert_array_equal(reprofft.packed_from_rfft(got, n), np.array(packed, dtype=float))


@pytest.mark.parametrize("n", range(2, 12))
def test_conversions_are_exact_inverses(n):
    packed = np.random.default_rng(n).uniform(-1e3, 1e3, n)
    back = reprofft.packed_from_rfft(reprofft.rfft_from_packed(packed, n), n)
    assert back.tobytes() == packed.tobytes()


def test_the_length_decides_between_even_and_odd():
    # Three rfft values are the spectrum of 4 samples or of 5.
    spectrum = np.array([4, 1 - 2j, -1 + 0.5j])
    for n in (4, 5):
        packed = reprofft.packed_from_rfft(spectrum, n)
        assert packed.shape == (n,)
        samples = reprofft.real_transform(packed, inverse=True)
        np.testing.assert_allclose(samples, 2 * n * np.fft.irfft(spectrum, n), atol=1e-12)
    # For even n the imaginary part at n/2 is not stored, for odd n it is.
    assert reprofft.packed_from_rfft(spectrum, 4)[1] == -2.0
    assert reprofft.packed_from_rfft(spectrum, 5)[4] == -1.0


@pytest.mark.parametrize("call", [
    lambda: reprofft.rfft_from_packed(np.zeros(5), 4),
    lambda: reprofft.rfft_from_packed(np.zeros(4), 1),
    lambda: reprofft.rfft_from_packed(np.zeros(4, dtype=complex), 4),
    lambda: reprofft.packed_from_rfft(np.zeros(3), 6),
    lambda: reprofft.packed_from_rfft(np.zeros(3), 4.0),
    lambda: reprofft.packed_from_rfft(np.zeros(3), True),
])
def test_wrong_lengths_and_types(call):
    with pytest.raises(ValueError):
        call()
