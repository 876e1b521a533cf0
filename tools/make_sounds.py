#!/usr/bin/env python3
"""Synthesises the game's music and sound effects into assets/Sounds/.

Writes one 16-bit mono 22050 Hz WAV per clip and the manifest clips.json, which names the
player of every clip, the clip field it fills and its asset path. Standard library only; the
output is the same on every run (each clip draws its noise from a generator seeded by its name).

    python3 tools/make_sounds.py [--out DIR]
"""

import argparse
import json
import math
import random
import re
import struct
import wave
import zlib
from pathlib import Path

SR = 22050
TAU = 2 * math.pi


# ---------------------------------------------------------------- voices


class Clip:
    """A mono float buffer. With wrap on, sound past the end continues at the start (loops)."""

    def __init__(self, seconds, name, wrap=False):
        self.n = max(1, int(round(seconds * SR)))
        self.data = [0.0] * self.n
        self.wrap = wrap
        self.rng = random.Random(zlib.crc32(name.encode()))

    def add(self, i, v):
        if i < self.n:
            self.data[i] += v
        elif self.wrap:
            self.data[i % self.n] += v


def osc(wave_name, phase, duty=0.5):
    p = phase - math.floor(phase)
    if wave_name == "sine":
        return math.sin(TAU * p)
    if wave_name == "square":
        return 1.0 if p < duty else -1.0
    if wave_name == "saw":
        return 2.0 * p - 1.0
    if wave_name == "tri":
        return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
    raise ValueError(wave_name)


def envelope(t, dur, attack, decay, release):
    """Linear attack, exponential decay (time constant `decay`, None = sustain), linear release."""
    a = t / attack if attack > 0 and t < attack else 1.0
    if decay:
        a *= math.exp(-max(0.0, t - attack) / decay)
    if release > 0 and t > dur - release:
        a *= max(0.0, (dur - t) / release)
    return a


def tone(c, start, dur, f0, f1=None, wave_name="sine", amp=0.5, attack=0.004, decay=None,
         release=0.02, vib_rate=0.0, vib_depth=0.0, duty=0.5, tremolo=(0.0, 0.0)):
    """A pitched voice; the pitch glides exponentially from f0 to f1 over its length."""
    f1 = f0 if f1 is None else f1
    i0 = int(round(start * SR))
    count = int(round(dur * SR))
    ratio = math.log(f1 / f0)
    phase = 0.0
    trem_rate, trem_depth = tremolo
    for k in range(count):
        t = k / SR
        f = f0 * math.exp(ratio * k / count)
        if vib_depth:
            f *= 1.0 + vib_depth * math.sin(TAU * vib_rate * t)
        phase += f / SR
        a = amp * envelope(t, dur, attack, decay, release)
        if trem_depth:
            a *= 1.0 - trem_depth * (0.5 + 0.5 * math.sin(TAU * trem_rate * t))
        c.add(i0 + k, a * osc(wave_name, phase, duty))


def noise(c, start, dur, amp=0.5, attack=0.002, decay=None, release=0.02, lowpass=1.0,
          lowpass_end=None, highpass=0.0, tremolo=(0.0, 0.0)):
    """Filtered white noise. lowpass and highpass are one-pole coefficients in (0, 1]."""
    i0 = int(round(start * SR))
    count = int(round(dur * SR))
    lp_end = lowpass if lowpass_end is None else lowpass_end
    low = 0.0
    slow = 0.0
    rng = c.rng
    trem_rate, trem_depth = tremolo
    for k in range(count):
        t = k / SR
        coef = lowpass + (lp_end - lowpass) * k / count
        low += coef * (rng.uniform(-1.0, 1.0) - low)
        slow += highpass * (low - slow)
        v = low - slow if highpass else low
        a = amp * envelope(t, dur, attack, decay, release)
        if trem_depth:
            a *= 1.0 - trem_depth * (0.5 + 0.5 * math.sin(TAU * trem_rate * t))
        c.add(i0 + k, a * v)


def kick(c, start, amp=0.9):
    tone(c, start, 0.18, 150, 45, amp=amp, decay=0.06, release=0.02)


def snare(c, start, amp=0.45):
    noise(c, start, 0.15, amp=amp, decay=0.05, lowpass=0.6, highpass=0.1)
    tone(c, start, 0.08, 220, 160, wave_name="tri", amp=amp * 0.5, decay=0.03)


def hat(c, start, amp=0.15):
    noise(c, start, 0.04, amp=amp, decay=0.012, release=0.01, lowpass=1.0, highpass=0.6)


# ---------------------------------------------------------------- notes and songs

NOTE = re.compile(r"^([A-G])([#b]?)(-?\d)$")
SEMITONE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def freq(name):
    m = NOTE.match(name)
    if not m:
        raise ValueError(name)
    letter, acc, octave = m.groups()
    semis = SEMITONE[letter] + {"#": 1, "b": -1, "": 0}[acc] + 12 * (int(octave) - 4)
    return 440.0 * 2 ** (semis / 12)


def chord_notes(chord, octave):
    """Root, third and fifth of "C", "Am", "F#", "Bbm" ... in the given octave."""
    m = re.match(r"^([A-G][#b]?)(m?)$", chord)
    root = freq(m.group(1) + str(octave))
    third = 3 if m.group(2) else 4
    return [root * 2 ** (s / 12) for s in (0, third, 7)]


def parse_melody(text):
    """ "E5:2 r:1 G5:3 | ..." in eighth notes; bar lines are for reading only."""
    out = []
    for token in text.replace("|", " ").split():
        name, length = token.split(":")
        out.append((None if name == "r" else freq(name), float(length)))
    return out


def song(name, bpm, chords, melody, lead, drums=None, bass="eighths", pad_amp=0.08, loop=True,
         tail=0.0):
    beat = 60.0 / bpm
    bar = 4 * beat
    length = bar * len(chords)
    c = Clip(length + tail, name, wrap=loop)
    eighth = beat / 2

    t = 0.0
    for f, units in parse_melody(melody):
        dur = units * eighth
        if f:
            tone(c, t, dur * 0.95 + lead.get("hang", 0.0), f, **lead["voice"])
        t += dur
    if abs(t - length) > 1e-6:
        raise ValueError(f"{name}: melody lasts {t / bar} bars, chords {len(chords)}")

    for b, ch in enumerate(chords):
        start = b * bar
        root = chord_notes(ch, 2)[0]
        fifth = chord_notes(ch, 2)[2]
        if bass == "eighths":
            for k in range(8):
                f = root * (2 if k % 2 else 1)
                tone(c, start + k * eighth, eighth * 0.9, f, wave_name="saw", amp=0.22,
                     decay=0.15, release=0.02)
        elif bass == "halves":
            for k, f in enumerate((root, fifth)):
                tone(c, start + k * 2 * beat, 2 * beat * 0.95, f, wave_name="tri", amp=0.35,
                     decay=0.6, release=0.05)
        elif bass == "beats":
            for k in range(4):
                f = root if k % 2 == 0 else fifth
                tone(c, start + k * beat, beat * 0.9, f, wave_name="tri", amp=0.35, decay=0.3,
                     release=0.03)
        if pad_amp:
            for f in chord_notes(ch, 4):
                tone(c, start, bar, f, wave_name="tri", amp=pad_amp, attack=0.08, release=0.2)

    if drums:
        step = beat / 4
        for b in range(len(chords)):
            for s in range(16):
                at = b * bar + s * step
                if drums.get("kick", "")[s:s + 1] == "x":
                    kick(c, at)
                if drums.get("snare", "")[s:s + 1] == "x":
                    snare(c, at)
                if drums.get("hat", "")[s:s + 1] == "x":
                    hat(c, at)
    return c


LEAD_SQUARE = {"voice": {"wave_name": "square", "duty": 0.25, "amp": 0.22, "decay": 0.5,
                         "release": 0.03}}
LEAD_SAW = {"voice": {"wave_name": "saw", "amp": 0.22, "decay": 0.4, "release": 0.03,
                      "vib_rate": 6.0, "vib_depth": 0.004}}
LEAD_BELL = {"voice": {"wave_name": "sine", "amp": 0.45, "decay": 0.35, "release": 0.05},
             "hang": 0.2}
LEAD_TRI = {"voice": {"wave_name": "tri", "amp": 0.4, "decay": 0.6, "release": 0.05,
                      "vib_rate": 5.0, "vib_depth": 0.003}}

ROCK = {"kick": "x.......x.x.....", "snare": "....x.......x...", "hat": "x.x.x.x.x.x.x.x."}
FOUR = {"kick": "x...x...x...x...", "snare": "....x.......x...", "hat": "x.xxx.xxx.xxx.xx"}
HEAVY = {"kick": "x.x...x.x.x...x.", "snare": "....x.......x...", "hat": "xxxxxxxxxxxxxxxx"}
SOFT = {"kick": "x.......x.......", "hat": "..x...x...x...x."}


def music():
    yield "BgmTitle", song(
        "BgmTitle", 120, ["C", "G", "Am", "F", "C", "G", "F", "G"],
        "E5:2 G5:2 C6:2 G5:2 | D5:2 G5:2 B5:3 r:1 | C5:2 E5:2 A5:2 E5:2 | F5:2 A5:2 C6:3 r:1 |"
        "E5:1 F5:1 G5:2 E5:2 C5:2 | D5:2 B4:2 G4:2 B4:2 | A4:2 C5:2 F5:2 A5:2 |"
        "G5:3 F5:1 D5:2 B4:2", LEAD_TRI, ROCK, bass="beats")
    yield "BgmMain", song(
        "BgmMain", 140, ["Am", "F", "G", "Em", "Am", "F", "G", "E"],
        "A4:1 A4:1 C5:1 E5:1 A5:2 G5:1 E5:1 | F5:2 E5:1 C5:1 A4:2 C5:2 |"
        "D5:1 D5:1 G5:1 B5:1 D6:2 B5:2 | E5:2 G5:1 E5:1 B4:4 |"
        "A5:1 G5:1 E5:1 A5:1 C6:2 B5:1 A5:1 | F5:2 A5:1 F5:1 C5:2 F5:2 |"
        "G5:1 F5:1 E5:1 D5:1 B4:2 D5:2 | E5:2 G#5:2 B5:2 E6:2", LEAD_SQUARE, FOUR)
    yield "BgmShop", song(
        "BgmShop", 100, ["F", "Dm", "Bb", "C"],
        "A5:3 G5:1 F5:2 C5:2 | D5:3 E5:1 F5:2 A5:2 | Bb5:2 A5:2 G5:2 F5:2 | G5:4 E5:2 C5:2",
        LEAD_BELL, SOFT, bass="halves", pad_amp=0.06)
    yield "BgmBoss", song(
        "BgmBoss", 150, ["Dm", "Dm", "Bb", "C", "Dm", "Dm", "Bb", "A"],
        "D5:1 D5:1 F5:1 D5:1 A5:2 G5:1 F5:1 | E5:2 F5:1 E5:1 D5:2 A4:2 |"
        "Bb4:1 D5:1 F5:1 Bb5:1 A5:2 F5:2 | G5:2 E5:1 C5:1 G5:2 E5:2 |"
        "D6:1 C6:1 A5:1 F5:1 D6:1 C6:1 A5:1 F5:1 | E5:1 F5:1 G5:1 A5:1 F5:2 D5:2 |"
        "F5:2 Bb5:2 D6:2 Bb5:2 | A5:2 C#6:2 E6:2 A5:2", LEAD_SAW, HEAVY)
    yield "BgmCatSpecial", song(
        "BgmCatSpecial", 160, ["E", "B", "C#m", "A", "E", "B", "A", "B"],
        "E5:1 G#5:1 B5:1 E6:1 B5:1 G#5:1 E5:1 G#5:1 |"
        "D#5:1 F#5:1 B5:1 D#6:1 B5:1 F#5:1 D#5:1 F#5:1 |"
        "C#5:1 E5:1 G#5:1 C#6:1 G#5:1 E5:1 C#5:1 E5:1 | A4:1 C#5:1 E5:1 A5:1 C#6:2 B5:2 |"
        "E6:2 D#6:1 E6:1 B5:2 G#5:2 | F#5:2 D#5:1 F#5:1 B5:4 |"
        "A5:1 B5:1 C#6:1 E6:1 C#6:2 A5:2 | B5:2 D#6:2 F#6:2 B5:2", LEAD_SQUARE, FOUR)
    yield "BgmGameOver", song(
        "BgmGameOver", 100, ["Am", "Am"], "E5:2 D#5:2 D5:2 C#5:2 | C5:2 B4:2 A4:4",
        {"voice": dict(LEAD_TRI["voice"], decay=1.2)}, None, bass="halves", loop=False,
        tail=1.2)
    yield "BgmStageClear", song(
        "BgmStageClear", 140, ["C", "C"], "G4:1 C5:1 E5:1 G5:1 C6:2 G5:1 C6:1 | D6:2 E6:6",
        {"voice": dict(LEAD_SQUARE["voice"], decay=1.0, duty=0.5)},
        {"kick": "x.......x.......", "snare": "..........xxxxxx"}, bass="halves",
        loop=False, tail=1.0)


# ---------------------------------------------------------------- effects


def fx(name, seconds, wrap=False):
    return Clip(seconds, name, wrap)


def blips(c, notes, step, wave_name="square", amp=0.35, length=None, decay=0.08):
    for i, n in enumerate(notes):
        tone(c, i * step, length or step * 1.5, freq(n), wave_name=wave_name, amp=amp,
             decay=decay, release=0.02, duty=0.5)


def swipe(c, start, lp0, lp1, dur=0.14, amp=0.7):
    noise(c, start, dur, amp=amp, attack=0.02, decay=dur / 3, lowpass=lp0, lowpass_end=lp1)


def thud(c, start, f0=140, f1=50, dur=0.2, amp=0.8):
    tone(c, start, dur, f0, f1, amp=amp, decay=dur / 3)


def crash(c, start, dur, amp=0.8, lowpass=0.5):
    noise(c, start, dur, amp=amp, decay=dur / 4, lowpass=lowpass, lowpass_end=0.05)
    thud(c, start, 90, 35, dur * 0.7, amp * 0.9)


def effects():
    c = fx("SeClick", 0.06)
    tone(c, 0, 0.06, 1400, 1000, "square", 0.3, decay=0.015)
    yield "SeClick", c
    c = fx("SeYes", 0.25)
    blips(c, ["C6", "G6"], 0.08)
    yield "SeYes", c
    c = fx("SeNo", 0.3)
    blips(c, ["E4", "C4"], 0.1, amp=0.3, length=0.18)
    yield "SeNo", c
    c = fx("SeClose", 0.4)
    tone(c, 0, 0.4, 900, 200, "tri", 0.45, decay=0.15)
    noise(c, 0, 0.35, 0.25, attack=0.05, decay=0.1, lowpass=0.5, lowpass_end=0.05)
    yield "SeClose", c
    c = fx("SeWarning", 0.6)
    for i in range(4):
        tone(c, i * 0.15, 0.13, 880 if i % 2 == 0 else 660, wave_name="square", amp=0.3,
             release=0.02)
    yield "SeWarning", c
    c = fx("SeCoin", 0.3)
    tone(c, 0, 0.07, freq("B5"), wave_name="square", amp=0.3, release=0.005)
    tone(c, 0.07, 0.23, freq("E6"), wave_name="square", amp=0.3, decay=0.08)
    yield "SeCoin", c
    c = fx("SeCoinGet", 0.4)
    blips(c, ["E6", "G6", "C7"], 0.06, decay=0.1)
    yield "SeCoinGet", c
    c = fx("SeCamera", 0.25)
    noise(c, 0, 0.03, 0.8, decay=0.01, highpass=0.3)
    noise(c, 0.09, 0.08, 0.6, decay=0.02, lowpass=0.7, highpass=0.2)
    yield "SeCamera", c
    c = fx("SeCount", 0.15)
    tone(c, 0, 0.15, 1000, amp=0.5, decay=0.05)
    yield "SeCount", c
    c = fx("SeFlash", 0.8)
    for i, n in enumerate(["C6", "E6", "G6", "C7", "E7"]):
        tone(c, i * 0.05, 0.6, freq(n), amp=0.25, decay=0.2, vib_rate=12, vib_depth=0.01)
    noise(c, 0, 0.6, 0.08, attack=0.1, decay=0.2, highpass=0.7)
    yield "SeFlash", c

    c = fx("SeCatAttack1", 0.2)
    swipe(c, 0, 0.15, 0.6)
    thud(c, 0.05, 180, 80, 0.12, 0.4)
    yield "SeCatAttack1", c
    c = fx("SeCatAttack2", 0.2)
    swipe(c, 0, 0.25, 0.9)
    thud(c, 0.05, 240, 110, 0.1, 0.35)
    yield "SeCatAttack2", c
    c = fx("SeCatSpecialLockon", 0.35)
    blips(c, ["A6", "A6"], 0.12, wave_name="sine", amp=0.5, length=0.08)
    yield "SeCatSpecialLockon", c
    c = fx("SeCatSpecialChargeUnlock", 0.45)
    tone(c, 0, 0.45, 300, 1500, "square", 0.25, decay=0.3, duty=0.3)
    yield "SeCatSpecialChargeUnlock", c
    c = fx("SeCatSpecialChargeGo", 0.6)
    tone(c, 0, 0.5, 200, 1200, "saw", 0.3, decay=0.3)
    noise(c, 0, 0.6, 0.5, attack=0.03, decay=0.2, lowpass=0.1, lowpass_end=0.8)
    yield "SeCatSpecialChargeGo", c
    c = fx("SeCatSpecialEnd", 0.6)
    blips(c, ["G6", "E6", "C6", "G5"], 0.08, wave_name="sine", amp=0.45, decay=0.15)
    yield "SeCatSpecialEnd", c
    c = fx("SeCatComboInc", 0.14)
    tone(c, 0, 0.14, 700, 1400, "square", 0.28, decay=0.06, duty=0.25)
    yield "SeCatComboInc", c
    c = fx("SeCatDamage", 0.45)
    tone(c, 0, 0.45, 600, 120, "square", 0.35, decay=0.15)
    noise(c, 0, 0.2, 0.4, decay=0.06, lowpass=0.5)
    yield "SeCatDamage", c

    c = fx("SeBarricadeOpen", 0.7)
    noise(c, 0, 0.7, 0.5, attack=0.05, decay=0.3, lowpass=0.06)
    tone(c, 0, 0.6, 120, 240, "saw", 0.2, decay=0.3)
    yield "SeBarricadeOpen", c
    c = fx("SeBarricadeClose", 0.55)
    noise(c, 0, 0.4, 0.45, attack=0.03, decay=0.15, lowpass=0.06)
    thud(c, 0.3, 120, 40, 0.25, 0.9)
    yield "SeBarricadeClose", c
    c = fx("SeBarricadeGo", 0.6)
    blips(c, ["G5", "C6", "E6"], 0.1, amp=0.3, decay=0.15)
    tone(c, 0.3, 0.3, freq("G6"), wave_name="square", amp=0.3, decay=0.15)
    yield "SeBarricadeGo", c
    c = fx("SeEnemyEnter", 0.35)
    tone(c, 0, 0.35, 200, 900, "tri", 0.5, decay=0.15, vib_rate=25, vib_depth=0.05)
    yield "SeEnemyEnter", c

    c = fx("SeEnemyDamage", 0.18)
    noise(c, 0, 0.08, 0.7, decay=0.02, lowpass=0.7)
    thud(c, 0, 300, 90, 0.16, 0.6)
    yield "SeEnemyDamage", c
    c = fx("SeEnemyTornado", 0.7)
    noise(c, 0, 0.7, 0.6, attack=0.1, decay=0.4, lowpass=0.2, lowpass_end=0.4, tremolo=(14, 0.8))
    yield "SeEnemyTornado", c
    c = fx("SeMouseDamage", 0.16)
    tone(c, 0, 0.16, 1800, 2600, "sine", 0.45, decay=0.08, vib_rate=30, vib_depth=0.03)
    yield "SeMouseDamage", c
    c = fx("SeMouseDie", 0.4)
    tone(c, 0, 0.4, 2400, 700, "sine", 0.45, decay=0.2, vib_rate=25, vib_depth=0.04)
    noise(c, 0.05, 0.1, 0.3, decay=0.03, lowpass=0.5)
    yield "SeMouseDie", c
    c = fx("SeObjectEnter", 0.3)
    thud(c, 0, 220, 60, 0.25, 0.8)
    noise(c, 0, 0.06, 0.3, decay=0.02, lowpass=0.4)
    yield "SeObjectEnter", c

    c = fx("SeBallBalloonDamage", 0.3)
    tone(c, 0, 0.3, 180, 320, "sine", 0.6, decay=0.12, vib_rate=18, vib_depth=0.12)
    yield "SeBallBalloonDamage", c
    c = fx("SeBallBalloonDie", 0.2)
    noise(c, 0, 0.2, 0.9, attack=0.001, decay=0.03, lowpass=0.9)
    yield "SeBallBalloonDie", c
    c = fx("SeHopping", 0.25)
    tone(c, 0, 0.25, 150, 500, "sine", 0.6, decay=0.1, vib_rate=20, vib_depth=0.06)
    yield "SeHopping", c

    c = fx("SeBirdTornado", 0.6)
    noise(c, 0, 0.6, 0.5, attack=0.05, decay=0.3, lowpass=0.3, highpass=0.05, tremolo=(22, 0.9))
    yield "SeBirdTornado", c
    c = fx("SeBirdDrop", 0.55)
    tone(c, 0, 0.55, 2000, 400, "sine", 0.4, attack=0.02, release=0.05)
    yield "SeBirdDrop", c
    c = fx("SeBirdBom", 0.8)
    crash(c, 0, 0.8)
    yield "SeBirdBom", c
    c = fx("SePunchingDamage", 0.22)
    thud(c, 0, 160, 50, 0.2, 0.9)
    noise(c, 0, 0.05, 0.6, decay=0.015, lowpass=0.6)
    yield "SePunchingDamage", c
    c = fx("SeBoxDamage", 0.16)
    tone(c, 0, 0.12, 320, 280, "tri", 0.6, decay=0.03)
    noise(c, 0, 0.05, 0.4, decay=0.01, lowpass=0.4)
    yield "SeBoxDamage", c
    c = fx("SeDarumaDown", 0.4)
    for i, f in enumerate((520, 440, 360)):
        tone(c, i * 0.1, 0.1, f, wave_name="tri", amp=0.6, decay=0.025)
    yield "SeDarumaDown", c
    c = fx("SeDarumaDamage", 0.14)
    tone(c, 0, 0.14, 600, 560, "tri", 0.6, decay=0.03)
    noise(c, 0, 0.03, 0.3, decay=0.008, lowpass=0.5)
    yield "SeDarumaDamage", c
    c = fx("SeStoneDamage", 0.16)
    noise(c, 0, 0.16, 0.7, decay=0.03, lowpass=0.8, highpass=0.2)
    yield "SeStoneDamage", c
    c = fx("SeStoneDie", 0.6)
    for i in range(6):
        noise(c, i * 0.07, 0.2, 0.6 - i * 0.07, decay=0.04, lowpass=0.5 - i * 0.05)
    thud(c, 0, 100, 40, 0.3, 0.6)
    yield "SeStoneDie", c

    for i, (f0, f1) in enumerate(((120, 60), (90, 200), (200, 70)), 1):
        c = fx(f"SeSlimAttack{i}", 0.4)
        tone(c, 0, 0.4, f0, f1, "sine", 0.7, decay=0.18, vib_rate=10 + 4 * i, vib_depth=0.15)
        noise(c, 0, 0.25, 0.25, decay=0.08, lowpass=0.1)
        yield f"SeSlimAttack{i}", c
    c = fx("SeSlimDamage", 0.22)
    tone(c, 0, 0.22, 260, 140, "sine", 0.6, decay=0.07, vib_rate=30, vib_depth=0.2)
    yield "SeSlimDamage", c
    c = fx("SeSlimDie", 0.9)
    tone(c, 0, 0.9, 400, 50, "sine", 0.7, decay=0.4, vib_rate=12, vib_depth=0.2)
    noise(c, 0.1, 0.6, 0.3, decay=0.2, lowpass=0.08)
    yield "SeSlimDie", c

    c = fx("SeRobotWait", 0.5)
    tone(c, 0, 0.5, 110, wave_name="saw", amp=0.25, attack=0.02, release=0.05, tremolo=(16, 0.6))
    blips(c, ["C7", "G6"], 0.2, wave_name="sine", amp=0.2, length=0.05)
    yield "SeRobotWait", c
    c = fx("SeRobotAttack", 0.4)
    tone(c, 0, 0.4, 2500, 300, "square", 0.3, decay=0.15, duty=0.3)
    yield "SeRobotAttack", c
    c = fx("SeRobotDamage", 0.3)
    for f in (523, 1187, 1960, 2870):
        tone(c, 0, 0.3, f, amp=0.2, decay=0.07)
    noise(c, 0, 0.03, 0.4, decay=0.01, highpass=0.3)
    yield "SeRobotDamage", c
    c = fx("SeRobotDie", 1.1)
    tone(c, 0, 0.6, 800, 60, "square", 0.3, decay=0.3, duty=0.3)
    crash(c, 0.45, 0.65)
    yield "SeRobotDie", c

    for i, (f0, lp) in enumerate(((90, 0.15), (70, 0.25), (110, 0.4)), 1):
        c = fx(f"SeFatAttack{i}", 0.45)
        thud(c, 0, f0 * 1.6, f0 * 0.45, 0.4, 0.9)
        noise(c, 0, 0.35, 0.45, decay=0.1, lowpass=lp, lowpass_end=0.03)
        yield f"SeFatAttack{i}", c
    c = fx("SeFatDamage", 0.28)
    thud(c, 0, 130, 60, 0.26, 0.8)
    tone(c, 0, 0.2, 220, 150, "saw", 0.15, decay=0.06)
    yield "SeFatDamage", c
    c = fx("SeFatDie", 1.0)
    tone(c, 0, 0.7, 300, 50, "saw", 0.3, decay=0.3)
    crash(c, 0.3, 0.7, lowpass=0.3)
    yield "SeFatDie", c

    # The charge sounds: a rising build-up, then two seamless loops (whole cycles only).
    c = fx("SeCatSpecialCharge", 1.0)
    tone(c, 0, 1.0, 200, 800, "square", 0.22, attack=0.05, release=0.05, duty=0.3,
         vib_rate=8, vib_depth=0.02)
    yield "SeCatSpecialCharge", c
    c = fx("SeCatSpecialChargePurin", 0.5, wrap=True)
    for f in (880, 1320):
        tone(c, 0, 0.5, f, amp=0.25, attack=0, release=0, tremolo=(8, 0.7))
    yield "SeCatSpecialChargePurin", c
    c = fx("SeCatSpecialChargeAttack", 0.5, wrap=True)
    for f in (110, 112, 220):
        tone(c, 0, 0.5, f, wave_name="saw", amp=0.18, attack=0, release=0, tremolo=(20, 0.5))
    yield "SeCatSpecialChargeAttack", c


# ---------------------------------------------------------------- output


def snake(name):
    return re.sub(r"(?<=[a-z0-9])(?=[A-Z])", "_", name).lower()


def write_wav(path, clip, peak, loudness):
    """Scales to the loudness (RMS) of its kind, never past the peak."""
    top = max(1e-9, max(abs(v) for v in clip.data))
    rms = max(1e-9, math.sqrt(sum(v * v for v in clip.data) / clip.n))
    gain = min(peak / top, loudness / rms)
    frames = struct.pack(f"<{clip.n}h", *(int(round(max(-1.0, min(1.0, v * gain)) * 32767))
                                          for v in clip.data))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(frames)


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, default=root / "assets" / "Sounds")
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)

    entries = []
    for kind, clips, peak, loudness in (("music", music(), 0.8, 0.14),
                                        ("effect", effects(), 0.9, 0.25)):
        for clip_name, clip in clips:
            file_name = snake(clip_name) + ".wav"
            write_wav(args.out / file_name, clip, peak, loudness)
            entries.append({"player": clip_name + "Play", "clip": clip_name, "kind": kind,
                            "file": "Sounds/" + file_name})
    manifest = {"clips": entries}
    (args.out / "clips.json").write_text(json.dumps(manifest, indent=2) + "\n")
    music_count = sum(e["kind"] == "music" for e in entries)
    print(f"{music_count} music pieces, {len(entries) - music_count} effects in {args.out}")


if __name__ == "__main__":
    main()
