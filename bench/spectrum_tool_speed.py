#!/usr/bin/python3
"""How long the spectrum tool takes on a long recording: a 10-minute, 48 kHz,
16-bit stereo WAV (two tones and a little noise, made here), read, averaged
over Hann-windowed segments of 4096 samples, and written with levels in dB.

  /usr/bin/python3 bench/spectrum_tool_speed.py build/release/tools/spectrum/spectrum [RUNS]

Prints the wall-clock time (best and median of RUNS), the CPU time and the
peak memory of the tool, complex and --real, and of a run that reads and
decodes the whole file but transforms only its first 4096 samples
(--trim-to 4096): the share of reading and decoding.
"""
import array
import math
import os
import random
import resource
import statistics
import subprocess
import sys
import tempfile
import time
import wave

RATE, SECONDS = 48000, 600


def write_recording(path):
    # 440 Hz and 1000 Hz repeat every 1200 samples at 48 kHz; one period is
    # computed and repeated, with noise drawn per block so the file is not
    # periodic.
    period = [0.4 * math.sin(2 * math.pi * 440 * i / RATE) + 0.2 * math.sin(2 * math.pi * 1000 * i / RATE)
              for i in range(1200)]
    noise = random.Random(1)
    dither = [noise.gauss(0, 30) for _ in range(1 << 16)]
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        block = array.array("h")
        for i in range(RATE * SECONDS):
            v = int(32767 * period[i % 1200] + dither[i & 0xFFFF])
            block.extend((v, -v))
            if len(block) >= 1 << 20:
                out.writeframes(block.tobytes())
                block = array.array("h")
        out.writeframes(block.tobytes())


def timed(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, after.ru_maxrss


def main():
    tool = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    with tempfile.TemporaryDirectory() as directory:
        wav = os.path.join(directory, "ten-minutes.wav")
        write_recording(wav)
        out = os.path.join(directory, "out.csv")
        print(f"{os.path.getsize(wav) / 1e6:.1f} MB, {RATE * SECONDS} frames of 2 channels")
        for options in (["--segment", "4096", "--window", "hann", "--db"],
                        ["--real", "--segment", "4096", "--window", "hann", "--db"],
                        ["--real", "--trim-to", "4096", "--window", "hann", "--db"]):
            results = [timed([tool] + options + ["-o", out, wav]) for _ in range(runs)]
            walls = sorted(r[0] for r in results)
            print(f"spectrum {' '.join(options)}: best {walls[0]:.2f} s, median "
                  f"{statistics.median(walls):.2f} s wall; median CPU "
                  f"{statistics.median(r[1] for r in results):.2f} s; peak memory "
                  f"{max(r[2] for r in results) / 1024:.0f} MB")


if __name__ == "__main__":
    main()
