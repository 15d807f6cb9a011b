#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
"""play_two.py ONCE.wav LOOP.wav: two sounds mixed on the sound card. LOOP
repeats on channel 1 while ONCE plays on channel 0; the program ends half a
second after ONCE has."""
import sys
import time

import kesto_mixer as km

if len(sys.argv) != 3:
    sys.exit("usage: play_two.py ONCE.wav LOOP.wav")
ended = []
km.open_sdl_device()
try:
    session = km.Session()
    once = session.load(sys.argv[1])
    loop = session.load(sys.argv[2])
    session.open_channels(2, km.CHANNELS_FIRST)
    session.activate()
    # The held play waits for the next, so both start together.
    session.play(loop, channel=1, flags=km.PLAY_HOLD, loops=km.LOOP_FOREVER)
    session.play(once, channel=0, notify=km.notify_window(lambda channel, wave: ended.append(channel)))
    # The mixer refills the device only when the loop pumps.
    while not ended:
        km.pump(10)
    end = time.monotonic() + 0.5
    while time.monotonic() < end:
        km.pump(10)
    session.release(once)
    session.release(loop)
    session.end()
except km.WaveMixError as error:
    sys.exit(f"play_two.py: {error}")
finally:
    km.close_device()  # ends a session an error left open
