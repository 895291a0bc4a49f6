#!/usr/bin/env python3
"""Writes Orvana's two sounds into resources/sounds/.

sound1.wav: the chime for the due day, 8-bit mono, 11025 Hz, 1.5 s.
sound2.wav: the jingle of the about window, 8-bit mono, 22050 Hz, 2.4 s.

Only the standard library is used and nothing is random, so every run writes
the same bytes. Run it from anywhere: python3 tools/make_sounds.py
"""

import math
import wave
from pathlib import Path

SOUNDS_DIR = Path(__file__).resolve().parent.parent / "resources" / "sounds"

# Equal-tempered pitches in Hz.
F3, G3 = 174.61, 196.00
C4, G4 = 261.63, 392.00
B4 = 493.88
C5, D5, E5, F5, G5, A5 = 523.25, 587.33, 659.26, 698.46, 783.99, 880.00
C6, E6, G6 = 1046.50, 1318.51, 1567.98
C7 = 2093.00

# Partials of a soft bell: (multiple of the pitch, loudness, how much faster it dies away).
BELL = ((1.0, 1.0, 1.0), (2.0, 0.35, 1.8), (3.0, 0.12, 2.6), (4.2, 0.05, 3.5))
# A music box: rounder, with less of the upper partials.
MUSIC_BOX = ((1.0, 1.0, 1.0), (2.0, 0.22, 2.0), (3.0, 0.06, 3.0))
# A mellow low note under the tune.
SOFT = ((1.0, 1.0, 1.0), (2.0, 0.10, 1.5))

ATTACK = 0.006  # seconds; a raised-cosine onset, short enough to strike, long enough not to click


def render(rate, seconds, notes, fade_out):
    """Mixes the notes into a list of floats.

    notes: (start in s, pitch in Hz, loudness, decay time constant in s, partials).
    The whole mix closes with a raised-cosine fade of fade_out seconds, so the
    last sample is silence whatever still rings.
    """
    count = int(round(rate * seconds))
    mix = [0.0] * count
    nyquist_margin = 0.45 * rate
    attack_samples = max(1, int(ATTACK * rate))
    for start, pitch, loudness, decay, partials in notes:
        first = int(round(start * rate))
        for multiple, level, speed in partials:
            freq = pitch * multiple
            if freq >= nyquist_margin:
                continue  # would fold back as a false tone
            step = 2.0 * math.pi * freq / rate
            fall = math.exp(-speed / (decay * rate))
            amp = loudness * level
            for n in range(count - first):
                if amp < 1e-5:
                    break
                onset = 0.5 - 0.5 * math.cos(math.pi * n / attack_samples) if n < attack_samples else 1.0
                mix[first + n] += amp * onset * math.sin(step * n)
                amp *= fall
    fade_samples = int(fade_out * rate)
    for n in range(fade_samples):
        mix[count - 1 - n] *= 0.5 - 0.5 * math.cos(math.pi * n / fade_samples)
    return mix


def write_wav(path, rate, mix, peak=0.85):
    """Scales the mix to the given peak and stores it as unsigned 8-bit PCM (128 is silence)."""
    top = max(abs(v) for v in mix) or 1.0
    scale = 127.0 * peak / top
    data = bytes(max(1, min(255, 128 + int(round(v * scale)))) for v in mix)
    path.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)
        out.setframerate(rate)
        out.writeframes(data)


def due_day_chime():
    """A bright rising arpeggio that ends on a ringing chord."""
    notes = [
        (0.00, C6, 0.55, 0.35, BELL),
        (0.11, E6, 0.55, 0.35, BELL),
        (0.22, G6, 0.55, 0.40, BELL),
        (0.36, C7, 0.70, 0.55, BELL),
        (0.36, E6, 0.30, 0.60, BELL),
        (0.36, C5, 0.35, 0.60, SOFT),
    ]
    return render(11025, 1.5, notes, fade_out=0.25)


def about_jingle():
    """A little music-box tune: up the chord, a turn, and home to C."""
    beat = 0.14
    tune = [
        (0, G4), (1, C5), (2, E5), (3, G5),
        (5, A5), (6, G5), (7, E5),
        (8, F5), (9, E5), (10, D5), (11, B4),
    ]
    notes = [(step * beat, pitch, 0.6, 0.3, MUSIC_BOX) for step, pitch in tune]
    home = 12 * beat
    final_chord = ((C6, 0.75), (G5, 0.35), (E5, 0.35), (C5, 0.3))
    notes += [(home, pitch, loudness, 0.8, MUSIC_BOX) for pitch, loudness in final_chord]
    # a soft bass: C under the climb, F and G under the turn, C under the close
    notes += [
        (0 * beat, C4, 0.35, 0.6, SOFT),
        (5 * beat, F3, 0.30, 0.5, SOFT),
        (8 * beat, G3, 0.30, 0.5, SOFT),
        (home, C4, 0.40, 0.9, SOFT),
    ]
    return render(22050, 2.4, notes, fade_out=0.35)


def main():
    write_wav(SOUNDS_DIR / "sound1.wav", 11025, due_day_chime())
    write_wav(SOUNDS_DIR / "sound2.wav", 22050, about_jingle())


if __name__ == "__main__":
    main()
