#!/usr/bin/env python3
"""The spectrum program as a user runs it.

Environment: SPECTRUM_TOOL (the program), CPLXSPEC_LIBRARY and
REALSPEC_LIBRARY (the libraries, loaded with ctypes to compare the tool's
output with the library's own results bit for bit). Standard library only.

SPECTRUM_CLI_PART=portable runs the tests that hold in any build;
SPECTRUM_CLI_PART=uninstrumented runs those that need an uninstrumented
process: loading the libraries into this interpreter, and address-space
limits, which a sanitizer's reservations exceed. Unset: all of them.
"""
import ctypes
import math
import os
import random
import resource
import struct
import sys
import subprocess
import tempfile
import unittest
import wave
import xml.etree.ElementTree as ElementTree

TOOL = os.environ["SPECTRUM_TOOL"]
SVG_NS = "{http://www.w3.org/2000/svg}"


class Libraries:
    def __init__(self):
        self.cplxspec = ctypes.CDLL(os.environ["CPLXSPEC_LIBRARY"]).CPLXSPEC
        self.realspec = ctypes.CDLL(os.environ["REALSPEC_LIBRARY"]).REALSPEC

    def complex(self, re, im, sign):
        n = len(re)
        xr, xi = (ctypes.c_double * n)(*re), (ctypes.c_double * n)(*im)
        status = ctypes.c_int32(-1)
        self.cplxspec(xr, xi, ctypes.byref(ctypes.c_int32(n)),
                      ctypes.byref(ctypes.c_int32(sign)), ctypes.byref(status))
        assert status.value == 0
        return list(xr), list(xi)

    def real(self, x, sign):
        n = len(x)
        data = (ctypes.c_double * n)(*x)
        status = ctypes.c_int32(-1)
        self.realspec(data, ctypes.byref(ctypes.c_int32(n)),
                      ctypes.byref(ctypes.c_int32(sign)), ctypes.byref(status))
        assert status.value == 0
        return list(data)


_libraries = []


def libraries():
    if not _libraries:
        _libraries.append(Libraries())
    return _libraries[0]


def run(args, stdin_text=None, cwd=None, limit_address_space=None):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit_address_space, limit_address_space))

    return subprocess.run([TOOL] + list(args), input=stdin_text, capture_output=True,
                          text=True, cwd=cwd,
                          preexec_fn=limit if limit_address_space else None)


def parse_csv(text):
    """Comment lines, header names, and rows of float columns keyed by name."""
    comments, lines = [], []
    for line in text.splitlines():
        (comments if line.startswith("#") else lines).append(line)
    header = lines[0].split(",")
    rows = [dict(zip(header, map(float, line.split(",")))) for line in lines[1:]]
    return comments, header, rows


def write_lines(directory, name, values):
    path = os.path.join(directory, name)
    with open(path, "w") as f:
        for v in values:
            f.write((",".join(map(repr, v)) if isinstance(v, tuple) else repr(v)) + "\n")
    return path


def same_bits(a, b):
    return (math.isnan(a) and math.isnan(b)) or (a == b and math.copysign(1, a) == math.copysign(1, b))


def unpacked_rows(packed):
    """Rows (a_k, b_k), k = 0..N/2, of the library's packed real spectrum."""
    n = len(packed)
    start = 1 if n % 2 else 2
    rows = [(packed[0], 0.0)]
    for k in range(1, (n - 1) // 2 + 1):
        rows.append((packed[start + 2 * (k - 1)], packed[start + 2 * (k - 1) + 1]))
    if n % 2 == 0:
        rows.append((packed[1], 0.0))
    return rows


class Case(unittest.TestCase):
    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self.dir = self._dir.name

    def tearDown(self):
        self._dir.cleanup()

    def ok(self, args, stdin_text=None):
        result = run(args, stdin_text)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result


class ToneTest(Case):
    """A tone shows at its bin, at its frequency, with its amplitude and phase."""
    N, RATE, BIN = 64, 1000.0, 5

    def tone(self, shape):
        return [0.5 + 3 * shape(2 * math.pi * self.BIN * n / self.N) for n in range(self.N)]

    def test_complex_transform(self):
        path = write_lines(self.dir, "tone.txt", self.tone(math.cos))
        _, header, rows = parse_csv(self.ok(["--rate", "1000", path]).stdout)
        self.assertEqual(header, ["index", "frequency", "re", "im", "magnitude"])
        self.assertEqual(len(rows), self.N)
        by_size = sorted(rows, key=lambda r: -r["magnitude"])
        self.assertEqual({by_size[0]["index"], by_size[1]["index"]}, {self.BIN, self.N - self.BIN})
        self.assertEqual(rows[self.BIN]["frequency"], 78.125)
        self.assertEqual(rows[self.N - self.BIN]["frequency"], -78.125)
        self.assertEqual(rows[self.N // 2]["frequency"], 500.0)
        self.assertEqual(rows[self.N // 2 + 1]["frequency"], -484.375)
        self.assertAlmostEqual(rows[self.BIN]["re"], 3 * self.N / 2, places=10)
        self.assertAlmostEqual(rows[0]["re"], 0.5 * self.N, places=10)
        for r in rows:  # Python's hypot may differ from the C library's in the last bit
            self.assertAlmostEqual(r["magnitude"], math.hypot(r["re"], r["im"]),
                                   delta=4e-16 * r["magnitude"])

    def test_real_transform(self):
        path = write_lines(self.dir, "tone.txt", self.tone(math.sin))
        comments, header, rows = parse_csv(self.ok(["--real", "--rate=1000", path]).stdout)
        self.assertEqual(comments, ["# samples: 64"])
        self.assertEqual(header, ["index", "frequency", "a", "b", "magnitude"])
        self.assertEqual([r["index"] for r in rows], list(range(self.N // 2 + 1)))
        peak = max(rows, key=lambda r: r["magnitude"])
        self.assertEqual((peak["index"], peak["frequency"]), (self.BIN, 78.125))
        # b_k = 2 * sum x[n] sin(2 pi n k / N): a sine of amplitude 3 gives 3N.
        self.assertAlmostEqual(peak["b"], 3 * self.N, places=10)
        self.assertAlmostEqual(peak["a"], 0, places=10)
        self.assertAlmostEqual(rows[0]["a"], 2 * 0.5 * self.N, places=10)
        self.assertEqual(rows[-1]["b"], 0.0)


class LibraryBitsTest(Case):
    """The tool's numbers are the libraries' own, bit for bit, both ways."""

    def test_values_are_the_librarys_own(self):
        rng = random.Random(5)
        for n in (30, 31):
            re = [rng.uniform(-1, 1) for _ in range(n)]
            im = [rng.uniform(-1, 1) for _ in range(n)]
            path = write_lines(self.dir, "c.txt", list(zip(re, im)))
            _, _, rows = parse_csv(self.ok([path]).stdout)
            want_re, want_im = libraries().complex(re, im, 1)
            for r, a, b in zip(rows, want_re, want_im):
                self.assertTrue(same_bits(r["re"], a) and same_bits(r["im"], b), (n, r, a, b))

            path = write_lines(self.dir, "r.txt", re)
            _, _, rows = parse_csv(self.ok(["--real", path]).stdout)
            want = unpacked_rows(libraries().real(re, 1))
            self.assertEqual(len(rows), len(want))
            for r, (a, b) in zip(rows, want):
                self.assertTrue(same_bits(r["a"], a) and same_bits(r["b"], b), (n, r, a, b))

    def test_windowed_values_are_the_librarys_transform_of_the_windowed_samples(self):
        # The window is made and applied outside the libraries: the periodic
        # Hann window, 0.5 - 0.5 cos(2 pi i / N), in the tool's order of operations.
        rng = random.Random(8)
        n = 30
        x = [rng.uniform(-1, 1) for _ in range(n)]
        step = 2 * math.pi / n
        window = [0.5 + (-1.0 * 0.5) * math.cos(step * float(i % n)) for i in range(n)]
        _, _, rows = parse_csv(self.ok(["--real", "--window", "hann",
                                        write_lines(self.dir, "r.txt", x)]).stdout)
        want = unpacked_rows(libraries().real([v * w for v, w in zip(x, window)], 1))
        for r, (a, b) in zip(rows, want):
            self.assertTrue(same_bits(r["a"], a) and same_bits(r["b"], b), (r, a, b))

    def test_inverse_of_saved_spectra(self):
        rng = random.Random(13)
        for n in (44, 45):
            re = [rng.uniform(-1, 1) for _ in range(n)]
            im = [rng.uniform(-1, 1) for _ in range(n)]
            spectrum = self.ok([write_lines(self.dir, "c.txt", list(zip(re, im)))]).stdout
            _, _, rows = parse_csv(self.ok(["--inverse"], stdin_text=spectrum).stdout)
            want_re, want_im = libraries().complex(*libraries().complex(re, im, 1), -1)
            for r, a, b in zip(rows, want_re, want_im):
                self.assertTrue(same_bits(r["re"], a) and same_bits(r["im"], b), (n, r, a, b))

            spectrum = self.ok(["--real", write_lines(self.dir, "r.txt", re)]).stdout
            _, _, rows = parse_csv(self.ok(["--real", "--inverse"], stdin_text=spectrum).stdout)
            want = libraries().real(libraries().real(re, 1), -1)
            self.assertEqual(len(rows), n)
            for r, w in zip(rows, want):
                self.assertTrue(same_bits(r["x"], w), (n, r, w))


class RoundTripTest(Case):
    """The tool reads its own CSV: --inverse rebuilds N (or 2N) times the signal."""

    def check_close(self, got, want, scale):
        for g, w in zip(got, want):
            self.assertLess(abs(g - scale * w), 1e-12 * scale)

    def test_complex(self):
        rng = random.Random(11)
        n = 45
        re = [rng.uniform(-1, 1) for _ in range(n)]
        im = [rng.uniform(-1, 1) for _ in range(n)]
        spectrum = os.path.join(self.dir, "spectrum.csv")
        self.ok(["--rate", "8000", "-o", spectrum, write_lines(self.dir, "x.txt", list(zip(re, im)))])
        _, header, rows = parse_csv(self.ok(["--inverse", "--rate", "8000", spectrum]).stdout)
        self.assertEqual(header, ["index", "time", "re", "im"])
        self.assertEqual(rows[3]["time"], 3 / 8000)
        self.check_close([r["re"] for r in rows], re, n)
        self.check_close([r["im"] for r in rows], im, n)

    def test_real_even_and_odd(self):
        rng = random.Random(12)
        for n in (40, 41, 2, 3):
            x = [rng.uniform(-1, 1) for _ in range(n)]
            spectrum = self.ok(["--real", write_lines(self.dir, "x.txt", x)]).stdout
            result = self.ok(["--real", "--inverse"], stdin_text=spectrum)
            _, header, rows = parse_csv(result.stdout)
            self.assertEqual(header, ["index", "x"])
            self.assertEqual(len(rows), n)
            self.check_close([r["x"] for r in rows], x, 2 * n)

    def test_packed_array_as_input(self):
        # N = 4 packed: a_0, a_2, a_1, b_1 = 6, -2, 2, 4 is the spectrum of 1, 2, 0, 0.
        _, _, rows = parse_csv(self.ok(["--real", "--inverse"], stdin_text="6\n-2\n2\n4\n").stdout)
        self.check_close([r["x"] for r in rows], [1, 2, 0, 0], 8)

    def test_rows_made_elsewhere_need_the_length(self):
        rows = "a,b\n6,0\n2,4\n-2,0\n"  # N = 4 or N = 5
        result = run(["--real", "--inverse", "-"], stdin_text=rows)
        self.assertEqual(result.returncode, 1)
        self.assertIn("cannot tell whether 3 rows of a and b come from 4 or 5 samples", result.stderr)
        _, _, got = parse_csv(self.ok(["--real", "--inverse", "--length", "4"], stdin_text=rows).stdout)
        self.check_close([r["x"] for r in got], [1, 2, 0, 0], 8)
        result = run(["--real", "--inverse", "--length", "7"], stdin_text=rows)
        self.assertIn("3 rows of a and b, but a spectrum of 7 samples has 4", result.stderr)


class MalformedInputTest(Case):
    """Bad input: a message naming the line, status 1, and no output at all."""

    CASES = [
        # (input, options, message)
        ("1\n2\nthree\n", [], "in.txt:3: \"three\" is not a number"),
        ("1 2\n3 4\n5\n", [], "in.txt:3: 1 value where line 1 has 2"),
        ("# two columns\n\n1 2\n3 4\n", ["--real"],
         "in.txt:3: two values a line, but --real transforms real samples"),
        ("1 2\n3 4\n", ["--real", "--inverse"], "in.txt:1: two values a line; --real --inverse reads"),
        ("7\n", [], "in.txt: 1 value; a transform needs at least 2"),
        ("# only comments\n", [], "in.txt: 0 values; a transform needs at least 2"),
        ("# samples: 4\nindex,a,b\n0,1,0\n1,1,0\n2,1,0\n", [],
         "the columns a and b hold a real spectrum; read it with --real --inverse"),
        ("index,re,im\n0,1,0\n1,1,0\n", ["--real"], "the columns re and im hold complex values"),
        ("index,re,im\n0,1,0\n2,1,0\n", [], "in.txt:3: index \"2\" where 1 was expected"),
        ("# samples: 4\na,b\n1,0\n1,0\n1,0\n", ["--real", "--inverse", "--length", "5"],
         "--length 5 contradicts the \"# samples: 4\" line"),
        # A spreadsheet export: a header with units, a cell it could not compute.
        ('"Time (s)","Voltage (V)"\n0,1\n0.1,#N/A\n0.2,3\n0.3,4\n', ["--column", "Voltage (V)"],
         'in.txt:3: column 2 ("Voltage (V)"): "#N/A" is not a number'),
        ('"Time (s)","Voltage (V)"\n0,1\n0.1,2\n', [],
         'in.txt:1: the header names "Time (s)", "Voltage (V)"; pick the column'),
        ("1\n2\0\x1b[2J\n", [], 'in.txt:2: "2\\0\\x1b[2J" is not a number'),
        ("; Sample Rate 8000\n; Channels 1\n 0 1\n 0.000125 2\n", ["--rate", "44100"],
         "in.txt: --rate 44100 disagrees with the file's own rate of 8000 Hz"),
        ("1\n2\n", ["--channel", "2"], "in.txt: --channel applies to audio files"),
    ]

    def test_messages_and_nothing_written(self):
        for text, options, message in self.CASES:
            with self.subTest(text=text, options=options):
                source = write_lines(self.dir, "in.txt", [])
                with open(source, "w") as f:
                    f.write(text)
                csv, svg = os.path.join(self.dir, "out.csv"), os.path.join(self.dir, "out.svg")
                extra = [] if "--inverse" in options else ["--svg", svg]
                result = run(options + extra + ["-o", csv, "in.txt"], cwd=self.dir)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(sorted(os.listdir(self.dir)), ["in.txt"])

                result = run(options + ["in.txt"], cwd=self.dir)
                self.assertEqual((result.returncode, result.stdout), (1, ""))

    def test_missing_file(self):
        result = run([os.path.join(self.dir, "absent.txt")])
        self.assertEqual(result.returncode, 1)
        self.assertIn("absent.txt: cannot open: No such file or directory", result.stderr)

    def test_bad_command_lines(self):
        for args, message in [
            (["--frobnicate"], "unknown option --frobnicate"),
            (["--rate", "-5"], "--rate needs a positive number, not \"-5\""),
            (["--rate"], "--rate needs a value"),
            (["--inverse", "--svg", "p.svg"], "--svg plots a spectrum; it cannot be used with --inverse"),
            (["--length", "4"], "--length only applies to --real --inverse"),
            (["a.txt", "b.txt"], "more than one input file given"),
        ]:
            with self.subTest(args=args):
                result = run(args, stdin_text="1\n2\n")
                self.assertEqual((result.returncode, result.stdout), (2, ""))
                self.assertIn(message, result.stderr)

    def test_unwritable_output_leaves_nothing(self):
        svg = os.path.join(self.dir, "plot.svg")
        result = run(["--svg", svg, "-o", os.path.join(self.dir, "no", "such", "dir.csv")],
                     stdin_text="1\n2\n3\n")
        self.assertEqual(result.returncode, 1)
        self.assertIn("cannot create", result.stderr)
        self.assertEqual(os.listdir(self.dir), [])


def write_wav(path, rate, channels, frames):
    """16-bit PCM through Python's wave module; frames are tuples of ints."""
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<%dh" % channels, *f) for f in frames))


class RecordingTest(Case):
    """Audio and the text sox writes: the rate from the file, one channel."""
    RATE, N, BIN = 8000, 400, 25  # 500 Hz

    def frames(self):
        # Left: a full-scale-ish 500 Hz cosine; right: silence.
        return [(round(16384 * math.cos(2 * math.pi * self.BIN * i / self.N)), 0)
                for i in range(self.N)]

    def test_wav_by_content_with_its_rate(self):
        path = os.path.join(self.dir, "recording.data")  # not named .wav: found by content
        write_wav(path, self.RATE, 2, self.frames())
        comments, header, rows = parse_csv(self.ok(["--real", path]).stdout)
        self.assertEqual(header, ["index", "frequency", "a", "b", "magnitude"])
        self.assertIn("# input: WAV (Microsoft), channel 1 of 2, 8000 Hz", comments)
        peak = max(rows, key=lambda r: r["magnitude"])
        self.assertEqual(peak["frequency"], 500.0)
        self.assertAlmostEqual(peak["a"], self.N * 0.5, delta=1e-3)  # a_k = N * amplitude
        _, _, right = parse_csv(self.ok(["--real", "--channel", "2", path]).stdout)
        self.assertEqual({r["magnitude"] for r in right}, {0.0})
        self.ok(["--real", "--rate", "8000", path])

    def test_sox_dat_text(self):
        lines = ["; Sample Rate 8000", "; Channels 2"]
        lines += [f"  {i / self.RATE:.9g}  {l / 32768!r}  {r / 32768!r}"
                  for i, (l, r) in enumerate(self.frames())]
        path = os.path.join(self.dir, "recording.dat")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        _, header, rows = parse_csv(self.ok(["--real", path]).stdout)
        self.assertEqual(header[:2], ["index", "frequency"])
        self.assertEqual(max(rows, key=lambda r: r["magnitude"])["frequency"], 500.0)

    def test_bundled_recording(self):
        # The committed file is what its script makes, and holds what the
        # script says: tones at -6, -26, -46 and -34 dBFS.
        data = os.environ["BUNDLED_DATA"]
        remade = os.path.join(self.dir, "recording.wav")
        subprocess.run([sys.executable, os.path.join(data, "make_recording.py"), remade], check=True)
        with open(remade, "rb") as a, open(os.path.join(data, "recording.wav"), "rb") as b:
            self.assertTrue(a.read() == b.read(), "recording.wav differs from what its script makes")
        _, _, rows = parse_csv(self.ok(["--real", "--window", "flattop", "--db", "--segment", "8000",
                                        remade]).stdout)
        for hz, level in [(441, -6.02), (881, -26.02), (1322, -46.02), (50, -33.98)]:
            self.assertAlmostEqual(rows[hz]["level_db"], level, delta=0.1, msg=hz)

    def test_two_unnamed_columns_are_complex_and_said_so(self):
        result = self.ok([], stdin_text="1,5\n2,5\n")
        self.assertIn("two columns without a header are read as real and imaginary parts",
                      result.stderr)
        self.assertEqual(parse_csv(result.stdout)[2][0]["im"], 10.0)
        self.assertEqual(self.ok([], stdin_text="1,5\n2,5\n".replace(",", ".")).stderr, "")


class SlowLengthTest(Case):
    def test_prime_length_warns_with_the_evaluation_count_and_the_fix(self):
        result = self.ok([], stdin_text="1\n" * 1009)
        self.assertIn("N = 1009 is prime", result.stderr)
        self.assertIn("1016064 sine-cosine evaluations", result.stderr)
        self.assertIn("--trim-to 1008 (drops the last 1 samples) or --pad-to 1024 (adds 15 zeros)",
                      result.stderr)
        self.assertEqual(len(parse_csv(result.stdout)[2]), 1009)

    def test_the_fix_is_quiet(self):
        for option, n, comment in [("--pad-to", 1024, "# padded: 15 zeros added after the 1009 samples"),
                                   ("--trim-to", 1008, "# trimmed: the last 1 of 1009 samples dropped")]:
            for value in ("smooth", str(n)):
                result = self.ok(["--real", option, value], stdin_text="1\n" * 1009)
                self.assertEqual(result.stderr, "")
                comments, _, rows = parse_csv(result.stdout)
                self.assertIn(f"# samples: {n}", comments)
                self.assertTrue(any(c.startswith(comment) for c in comments), comments)
                self.assertEqual(rows[0]["a"], 2 * 1009 if option == "--pad-to" else 2 * 1008)

    def test_slow_segment_names_a_fast_one(self):
        result = self.ok(["--segment", "1009"], stdin_text="1\n" * 2018)
        self.assertIn("A --segment whose prime factors are at most 7 (1024", result.stderr)

    def test_smooth_length_is_quiet(self):
        self.assertEqual(self.ok([], stdin_text="1\n" * 1024).stderr, "")


class AnalysisTest(Case):
    """Windows, decibels and averages: amplitudes read back from the header."""
    N, BIN, AMPLITUDE = 1024, 32, 0.5

    def tone(self, length, phase=0.3):
        return [self.AMPLITUDE * math.cos(2 * math.pi * self.BIN * i / self.N + phase)
                for i in range(length)]

    @staticmethod
    def comment(comments, key):
        found = [c for c in comments if c.startswith("# " + key + ":")]
        return found[0] if found else None

    def test_windows_keep_amplitudes_readable(self):
        text = "".join(f"{v!r}\n" for v in self.tone(self.N))
        for window, gain in [("none", 1), ("hann", 0.5), ("hamming", 0.54), ("blackman", 0.42),
                             ("flattop", 0.21557895)]:
            with self.subTest(window=window):
                comments, header, rows = parse_csv(
                    self.ok(["--real", "--window", window, "--db"], stdin_text=text).stdout)
                self.assertEqual(header, ["index", "a", "b", "magnitude", "level_db"])
                stated = self.comment(comments, "window")
                if window == "none":
                    self.assertIsNone(stated)
                else:
                    self.assertIn(f"# window: {window} (periodic), coherent gain {gain!r}", stated)
                reference = self.N * gain
                stated = self.comment(comments, "level_db")
                self.assertEqual(float(stated.split("magnitude / ")[1].split(")")[0]), reference)
                peak = rows[self.BIN]
                self.assertAlmostEqual(peak["magnitude"] / reference, self.AMPLITUDE, places=9)
                self.assertAlmostEqual(peak["level_db"], 20 * math.log10(self.AMPLITUDE), places=7)
                self.assertEqual(max(rows, key=lambda r: r["magnitude"])["index"], self.BIN)

    def test_welch_average(self):
        length = 10 * self.N + 100
        text = "".join(f"{v!r}\n" for v in self.tone(length))
        for options, rows_wanted, segments, apart, unused in [
            (["--real", "--window", "hann"], self.N // 2 + 1, 19, 512, 100),
            (["--window", "hann", "--overlap", "0.75"], self.N, 37, 256, 100),
            (["--real"], self.N // 2 + 1, 10, 1024, 100),
        ]:
            with self.subTest(options=options):
                result = self.ok(options + ["--segment", str(self.N), "--rate", "1024", "--db"],
                                 stdin_text=text)
                comments, header, rows = parse_csv(result.stdout)
                self.assertEqual(header, ["index", "frequency", "magnitude", "level_db"])
                self.assertEqual(len(rows), rows_wanted)
                self.assertIn(f"averaged (Welch): {segments} segments of {self.N} samples, "
                              f"starting {apart} apart", self.comment(comments, "averaged (Welch)"))
                self.assertIn(f"the last {unused} samples are unused",
                              self.comment(comments, "averaged (Welch)"))
                # Every segment sees the same tone, so the root of the mean
                # power is one segment's magnitude: the amplitude times N * G
                # (a real tone splits between +f and -f in the complex transform).
                expected = 20 * math.log10(self.AMPLITUDE) - (0 if "--real" in options else 20 * math.log10(2))
                self.assertAlmostEqual(rows[self.BIN]["level_db"], expected, places=7)
                self.assertEqual(rows[self.BIN]["frequency"], 32.0)

    def test_silence_is_minus_infinity_db(self):
        _, _, rows = parse_csv(self.ok(["--real", "--db"], stdin_text="0\n" * 8).stdout)
        self.assertEqual({r["level_db"] for r in rows}, {-math.inf})

    def test_bad_analysis_options(self):
        for args, status, message in [
            (["--segment", "9"], 1, "--segment 9 is longer than the signal's 8 samples"),
            (["--segment", "1"], 2, "--segment needs at least 2 samples"),
            (["--window", "kaiser"], 2, "--window is none, hann, hamming, blackman or flattop"),
            (["--segment", "4", "--overlap", "1"], 2, "--overlap is a fraction of a segment"),
            (["--overlap", "0.5"], 2, "--overlap needs --segment"),
            (["--inverse", "--db"], 2, "cannot be used with --inverse"),
            (["--pad-to", "4"], 1, "--pad-to 4 is shorter than the signal's 8 samples"),
            (["--trim-to", "9"], 1, "--trim-to 9 is longer than the signal's 8 samples"),
            (["--pad-to", "16", "--trim-to", "4"], 2, "--pad-to and --trim-to exclude each other"),
            (["--fmin", "3"], 2, "they need --svg"),
            (["--svg", "p.svg", "--fmin", "3", "--fmax", "2"], 2, "--fmin must be below --fmax"),
        ]:
            with self.subTest(args=args):
                result = run(args, stdin_text="1\n" * 8, cwd=self.dir)
                self.assertEqual((result.returncode, result.stdout), (status, ""))
                self.assertIn(message, result.stderr)
                self.assertEqual(os.listdir(self.dir), [])


class SvgTest(Case):
    """The plot is well-formed XML, whatever the file name and the values."""

    def plot(self, args, stdin_text):
        svg = os.path.join(self.dir, "plot.svg")
        self.ok(args + ["--svg", svg], stdin_text)
        root = ElementTree.parse(svg).getroot()  # raises on malformed XML
        self.assertEqual(root.tag, SVG_NS + "svg")
        for element in root.iter():
            for name in ("x", "y", "x1", "x2", "y1", "y2", "cx", "cy", "width", "height"):
                value = element.get(name)
                if value is not None and not value.endswith("%"):
                    self.assertTrue(math.isfinite(float(value)), (element.tag, name, value))
            d = element.get("d")
            if d is not None:
                self.assertNotIn("nan", d.lower())
                self.assertNotIn("inf", d.lower())
        texts = ["".join(t.itertext()) for t in root.iter(SVG_NS + "text")]
        return root, texts, os.path.getsize(svg)

    def test_tones_are_labelled(self):
        samples = [0.25 + math.cos(2 * math.pi * 7 * n / 120) + 0.6 * math.sin(2 * math.pi * 20 * n / 120)
                   for n in range(120)]
        text = "".join(f"{v!r}\n" for v in samples)
        _, texts, _ = self.plot(["--real", "--rate", "120"], text)
        for label in ("frequency (Hz)", "7 Hz", "20 Hz", "0 Hz"):
            self.assertIn(label, texts)
        self.assertTrue(any(t.startswith("magnitude") for t in texts))
        _, texts, _ = self.plot(["--rate", "120"], text)
        for label in ("-7 Hz", "7 Hz", "-20 Hz", "20 Hz"):
            self.assertIn(label, texts)

    def test_square_wave_peaks_labelled_where_labels_fit(self):
        n, rate = 4410, 44100
        text = "".join("1\n" if math.sin(2 * math.pi * 220 * i / rate) >= 0 else "-1\n"
                       for i in range(n))
        _, texts, _ = self.plot(["--real", "--rate", str(rate)], text)
        for label in ("220 Hz", "660 Hz", "1100 Hz"):
            self.assertIn(label, texts)
        _, texts, _ = self.plot(["--rate", str(rate)], text)
        self.assertIn("220 Hz", texts)

    def tick_texts(self, root, anchor):
        return ["".join(t.itertext()) for t in root.iter(SVG_NS + "text")
                if t.get("text-anchor") == anchor and t.get("fill") is None]

    def test_axes(self):
        text = "".join(f"{math.cos(2 * math.pi * 50 * i / 1000)!r}\n" for i in range(1000))
        # One format per axis: 0, 200000, ... 1000000 would mix "1e+06" with
        # "800000" under %g.
        root, _, _ = self.plot(["--real", "--rate", "2000000"], text)
        x_ticks = self.tick_texts(root, "middle")[1:-1]  # the title and axis title aside
        x_ticks = [t for t in x_ticks if t[0].isdigit() or t[0] == "-"]
        self.assertGreater(len(x_ticks), 3)
        self.assertTrue(all("e+" in t for t in x_ticks), x_ticks)
        self.assertEqual(len({len(t.split("e")[0]) for t in x_ticks}), 1, x_ticks)
        # Bins without a rate: whole-number ticks even for N = 4.
        root, _, _ = self.plot([], "1\n2\n3\n4\n")
        x_ticks = [t for t in self.tick_texts(root, "middle") if t[0].isdigit() or t[0] == "-"]
        self.assertEqual(x_ticks, ["-1", "0", "1", "2"])
        # Decibels, a range, a logarithmic axis.
        root, texts, _ = self.plot(["--real", "--rate", "1000", "--db", "--window", "hann",
                                    "--fmin", "10", "--fmax", "400", "--log-frequency"], text)
        self.assertIn("level (dB relative to an amplitude of 1)", texts)
        x_ticks = [t for t in self.tick_texts(root, "middle") if t[0].isdigit()]
        self.assertEqual(x_ticks, ["10", "20", "50", "100", "200"])
        self.assertIn("50 Hz", texts)
        self.assertIn("-20", self.tick_texts(root, "end"))

    def test_nothing_finite_is_said(self):
        _, texts, _ = self.plot([], "nan\nnan\ninf\n")
        self.assertIn("nothing to draw: none of the 3 values shown is finite", texts)
        _, texts, _ = self.plot(["--real", "--db"], "0\n0\n0\n0\n")
        self.assertTrue(any(t.startswith("nothing to draw") for t in texts), texts)

    def test_file_name_with_markup_characters(self):
        name = "a&b <c> \"d\" 'e'.txt"
        path = write_lines(self.dir, name, [1.0, 2.0, 3.0, 4.0])
        svg = os.path.join(self.dir, "plot.svg")
        self.ok(["--svg", svg, path])
        root = ElementTree.parse(svg).getroot()
        self.assertIn(name, root.find(SVG_NS + "title").text)

    def test_non_finite_values(self):
        self.plot([], "1\nnan\n3\ninf\n5\n6\n")
        self.plot(["--real"], "0\n0\n0\n0\n")

    def test_noise_gets_no_peak_labels(self):
        rng = random.Random(4)
        root, _, _ = self.plot(["--real"], "".join(f"{rng.gauss(0, 1)!r}\n" for _ in range(1 << 14)))
        self.assertEqual(list(root.iter(SVG_NS + "circle")), [])

    def test_long_signal_keeps_its_peak_and_stays_small(self):
        n = 1 << 16
        rng = random.Random(3)
        text = "".join(f"{0.1 * rng.uniform(-1, 1) + math.cos(2 * math.pi * 1000 * i / n)!r}\n"
                       for i in range(n))
        _, texts, size = self.plot(["--real", "--rate", str(n)], text)
        self.assertIn("1000 Hz", texts)
        self.assertLess(size, 200_000)


class MemoryTest(Case):
    """Running out of memory is a message and status 1, never a crash.

    For 2^22 samples the tool itself needs under 80 MB of address space
    (measured: it runs to the transform with 80 MB and not with 60 MB), and the
    transform maps 128 MB of scratch on top, so a limit of 110 MB lets the
    tool read the input and denies the transform its scratch, while 40 MB
    stops the tool while it reads.
    """
    SAMPLES = "0\n" * (1 << 22)

    def test_transform_scratch(self):
        result = run(["--real"], self.SAMPLES, limit_address_space=110 << 20)
        self.assertEqual((result.returncode, result.stdout), (1, ""), result.stderr)
        self.assertIn("REALSPEC (N = 4194304): not enough memory for the 134217728 bytes of scratch",
                      result.stderr)

    def test_reading(self):
        result = run([], self.SAMPLES, limit_address_space=40 << 20)
        self.assertEqual((result.returncode, result.stdout), (1, ""), result.stderr)
        self.assertIn("spectrum: out of memory", result.stderr)


NEEDS_UNINSTRUMENTED_PROCESS = (LibraryBitsTest, MemoryTest)


def load_tests(loader, standard_tests, pattern):
    part = os.environ.get("SPECTRUM_CLI_PART", "all")
    if part not in ("all", "portable", "uninstrumented"):
        raise ValueError("SPECTRUM_CLI_PART is %r" % part)
    suite = unittest.TestSuite()
    for case in Case.__subclasses__():
        special = case in NEEDS_UNINSTRUMENTED_PROCESS
        if part == "all" or special == (part == "uninstrumented"):
            suite.addTests(loader.loadTestsFromTestCase(case))
    return suite


if __name__ == "__main__":
    unittest.main()
