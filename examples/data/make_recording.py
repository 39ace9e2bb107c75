#!/usr/bin/python3
"""Writes recording.wav, the bundled short recording: 2 s of 16-bit mono audio
at 8000 Hz, synthesised so that its spectrum is known.

  - a whistled note at 440.7 Hz (amplitude 0.5, -6 dBFS), off the bin grid of
    any power-of-two segment, so that windows make a visible difference;
  - its overtones at 881.4 Hz (0.05, -26 dBFS) and 1322.1 Hz (0.005, -46 dBFS);
  - mains hum at 50 Hz (0.02, -34 dBFS);
  - white noise with a standard deviation of 0.0005 (-66 dBFS), from a fixed
    seed, so the file is the same on every run.

Debian's python3 and its standard library only (wave, random, math):
  /usr/bin/python3 examples/data/make_recording.py [OUTPUT]
"""
import math
import random
import struct
import sys
import wave

RATE = 8000
SECONDS = 2
TONES = [(440.7, 0.5), (881.4, 0.05), (1322.1, 0.005), (50.0, 0.02)]
NOISE = 0.0005
SEED = 20261214


def samples():
    noise = random.Random(SEED)
    for i in range(RATE * SECONDS):
        t = i / RATE
        value = sum(a * math.sin(2 * math.pi * f * t) for f, a in TONES)
        value += noise.gauss(0.0, NOISE)
        yield max(-32768, min(32767, round(value * 32768)))


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "recording.wav"
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples()))


if __name__ == "__main__":
    main()
