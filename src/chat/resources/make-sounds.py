#!/usr/bin/env python3
"""Writes the chat's two short wave sounds: EMOTIC (a line arrives) and CONESTAU (an emoticon).

Only the standard library is needed; the files are committed. 22050 Hz, 16-bit mono.
"""
import math
import pathlib
import struct
import wave

RATE = 22050


def tone(parts, volume=0.35):
    """parts: (frequency in Hz, seconds) pairs; each fades in and out to avoid clicks."""
    samples = []
    for frequency, seconds in parts:
        count = int(RATE * seconds)
        fade = max(1, int(RATE * 0.005))
        for i in range(count):
            envelope = min(1.0, i / fade, (count - i) / fade)
            value = volume * envelope * math.sin(2 * math.pi * frequency * i / RATE)
            samples.append(int(value * 32767))
    return samples


def write(path, samples):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples))


def main():
    out = pathlib.Path(__file__).resolve().parent / "sounds"
    out.mkdir(exist_ok=True)
    write(out / "EMOTIC.wav", tone([(880, 0.06), (1320, 0.08)]))
    write(out / "CONESTAU.wav", tone([(660, 0.07), (990, 0.07), (1320, 0.1)]))


if __name__ == "__main__":
    main()
