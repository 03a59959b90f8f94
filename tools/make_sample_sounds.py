#!/usr/bin/env python3
"""Writes the sample sounds of content/Sounds/: a music loop for the sign-in
screen, an interface click, a footstep and the sample world's ambient
stream. Mono 16-bit WAV at 22050 Hz,
made with the standard library only, so that they can be rebuilt; the
output is committed."""
import math
import os
import random
import struct
import wave

RATE = 22050
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Sounds")


def write(relative, samples):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def music_loop():
    # Four bars of a slow arpeggio (A minor, C, G, E minor), two seconds
    # each beat pair; the loop ends where it starts so that it repeats
    # without a click.
    notes = [220.0, 261.63, 329.63, 392.0, 329.63, 261.63, 196.0, 246.94]
    beat = RATE // 2
    samples = []
    for note in notes:
        for i in range(beat):
            t = i / RATE
            envelope = min(1.0, i / 400.0) * math.exp(-2.5 * t)
            samples.append(0.3 * envelope * (math.sin(2 * math.pi * note * t) + 0.3 * math.sin(4 * math.pi * note * t)))
    return samples


def click():
    length = int(RATE * 0.04)
    return [0.6 * math.exp(-i / 80.0) * math.sin(2 * math.pi * 2000.0 * i / RATE) for i in range(length)]


def footstep():
    rng = random.Random(7)
    length = int(RATE * 0.18)
    samples, low = [], 0.0
    for i in range(length):
        low = 0.85 * low + 0.15 * rng.uniform(-1.0, 1.0)
        samples.append(0.9 * math.exp(-i / 700.0) * low)
    return samples


def stream_loop():
    # Two seconds of filtered noise, faded at both ends into the same level
    # so that the loop has no seam: running water near a spot in the world.
    rng = random.Random(11)
    length = RATE * 2
    samples, low, lower = [], 0.0, 0.0
    for _ in range(length):
        low = 0.7 * low + 0.3 * rng.uniform(-1.0, 1.0)
        lower = 0.97 * lower + 0.03 * low
        samples.append(0.5 * (low - lower))
    fade = RATE // 10
    for i in range(fade):
        mix = i / fade
        samples[i] = samples[i] * mix + samples[length - fade + i] * (1.0 - mix)
    return samples[: length - fade]


if __name__ == "__main__":
    write("Music/signin_loop.wav", music_loop())
    write("UI/click.wav", click())
    write("Footsteps/step.wav", footstep())
    write("Ambient/stream_loop.wav", stream_loop())
