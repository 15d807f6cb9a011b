#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
"""effects.py EFFECT.wav: a game's loop at 30 frames a second that plays
EFFECT at once on every frame, on any of the eight channels; a ninth voice
replaces the one played longest ago. Two seconds of frames."""
import sys
import time

import kesto_mixer as km

if len(sys.argv) != 2:
    sys.exit("usage: effects.py EFFECT.wav")
km.open_sdl_device()
try:
    session = km.Session()
    effect = session.load(sys.argv[1])
    session.open_channels(0, km.CHANNELS_ALL)
    session.activate()
    next_frame = time.monotonic()
    for frame in range(60):
        session.play(effect, flags=km.PLAY_ANYCHANNEL | km.PLAY_REPLACE | km.PLAY_FROMNOW)
        km.pump()  # the frame's pump: refills the device
        next_frame += 1 / 30
        time.sleep(max(0, next_frame - time.monotonic()))
    while session.in_use(effect):
        km.pump(10)
    session.release(effect)
    session.end()
except km.WaveMixError as error:
    sys.exit(f"effects.py: {error}")
finally:
    km.close_device()
