#!/usr/bin/env python3
"""Writes the alarm sound SONIDO1.wav: a two-tone call that repeats seamlessly in a loop.

Only the standard library is needed; the file is committed. PCM, mono, 8 bits unsigned,
11025 samples per second, 14,700 bytes of samples (about 1.3 seconds).
"""
import math
import pathlib
import wave

RATE = 11025
TOTAL = 14700
TONES = (988, 740)  # two alternating pitches, an eighth of the length each


def samples():
    segment = TOTAL // 8
    fade = int(RATE * 0.004)
    out = bytearray()
    for i in range(TOTAL):
        part = min(i // segment, 7)
        offset = i - part * segment
        frequency = TONES[part % 2]
        length = segment if part < 7 else TOTAL - 7 * segment
        envelope = min(1.0, offset / fade, (length - offset) / fade)
        value = 0.6 * envelope * math.sin(2 * math.pi * frequency * offset / RATE)
        out.append(128 + int(round(value * 127)))
    return bytes(out)


def main():
    path = pathlib.Path(__file__).resolve().parent / "SONIDO1.wav"
    with wave.open(str(path), "wb") as sound:
        sound.setnchannels(1)
        sound.setsampwidth(1)
        sound.setframerate(RATE)
        sound.writeframes(samples())


if __name__ == "__main__":
    main()
