#!/usr/bin/env python3
"""Writes the sample sounds of content/Sounds/: a music loop for the sign-in
screen and one for the world, an interface click, a footstep, the sample
world's ambient stream, the ring's opening, the abilities' impacts and
field, and a crate's knock. Mono 16-bit WAV at 22050 Hz,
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


def arpeggio(notes, beat, attack, decay, gain, overtone, harmonic):
    # Each note a beat long, struck and dying away, with one overtone.
    samples = []
    for note in notes:
        for i in range(beat):
            t = i / RATE
            envelope = min(1.0, i / attack) * math.exp(-decay * t)
            samples.append(gain * envelope * (math.sin(2 * math.pi * note * t) + overtone * math.sin(harmonic * math.pi * note * t)))
    return samples


def music_loop():
    # Four bars of a slow arpeggio (A minor, C, G, E minor), two seconds
    # each beat pair; the loop ends where it starts so that it repeats
    # without a click.
    return arpeggio([220.0, 261.63, 329.63, 392.0, 329.63, 261.63, 196.0, 246.94], RATE // 2, 400.0, 2.5, 0.3, 0.3, 4)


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


def world_loop():
    # The world's theme: a slower arpeggio a fifth lower than the sign-in's,
    # softer, so that the crossing from one to the other is heard.
    return arpeggio([146.83, 174.61, 220.0, 261.63, 220.0, 174.61, 130.81, 164.81], RATE * 3 // 4, 600.0, 1.8,
                    0.25, 0.4, 3)


def ring_open():
    # Two seconds rising from a hum to a ring, loud enough to stand out.
    length = RATE * 2
    samples = []
    phase = 0.0
    for i in range(length):
        t = i / RATE
        phase += 2 * math.pi * (110.0 + 330.0 * t / 2.0) / RATE
        envelope = min(1.0, t / 0.1) * min(1.0, (2.0 - t) / 0.3)
        samples.append(0.6 * envelope * (math.sin(phase) + 0.5 * math.sin(2 * phase)))
    return samples


def impact(seed, pitch, seconds):
    # A crack of noise over a falling tone: a blow landing.
    rng = random.Random(seed)
    length = int(RATE * seconds)
    return [0.8 * math.exp(-i / (length / 5.0)) *
            (0.6 * rng.uniform(-1.0, 1.0) + 0.6 * math.sin(2 * math.pi * pitch * (1.0 - i / (2.0 * length)) * i / RATE))
            for i in range(length)]


def field():
    # A second and a half of buzzing: the shock field crackling.
    rng = random.Random(21)
    length = RATE * 3 // 2
    return [0.5 * min(1.0, i / 400.0) * min(1.0, (length - i) / 2000.0) *
            (math.sin(2 * math.pi * 90.0 * i / RATE) * (0.6 + 0.4 * rng.uniform(-1.0, 1.0)))
            for i in range(length)]


def knock(seed):
    # A wooden thud: low noise, fast decay.
    rng = random.Random(seed)
    length = int(RATE * 0.25)
    samples, low = [], 0.0
    for i in range(length):
        low = 0.8 * low + 0.2 * rng.uniform(-1.0, 1.0)
        samples.append(0.95 * math.exp(-i / 500.0) * (low + 0.5 * math.sin(2 * math.pi * 120.0 * i / RATE)))
    return samples


if __name__ == "__main__":
    write("Music/world_loop.wav", world_loop())
    write("Ring/open.wav", ring_open())
    write("Effects/impact.wav", impact(31, 900.0, 0.35))
    write("Effects/strike.wav", impact(32, 500.0, 0.5))
    write("Effects/field.wav", field())
    write("Props/knock_a.wav", knock(41))
    write("Props/knock_b.wav", knock(42))
    write("Music/signin_loop.wav", music_loop())
    write("UI/click.wav", click())
    write("Footsteps/step.wav", footstep())
    write("Ambient/stream_loop.wav", stream_loop())
