# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
"""The binding on the library: two sounds mixed on a recording device byte
for byte, and the mixer's failures as WaveMixError with its exact text."""
import os
import struct

import pytest

import kesto_mixer as km

os.environ["WAVEMIX_INI"] = "/nonexistent/WAVEMIX.INI"


def wave_image(level, count):
    """An 8-bit mono 11025 Hz WAVE file of `count` samples at 128 + level."""
    fmt = struct.pack("<HHIIHH", 1, 1, 11025, 11025, 1, 8)
    data = bytes([128 + level]) * count
    body = b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", count) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def runs(heard):
    """[(byte, count), ...] of the heard bytes."""
    out = []
    for byte in heard:
        if out and out[-1][0] == byte:
            out[-1][1] += 1
        else:
            out.append([byte, 1])
    return [tuple(run) for run in out]


@pytest.fixture
def recorder():
    device = km.Recorder()
    km.open_device(device, name="Recorder")
    yield device
    km.close_device()


def test_two_sounds_start_together_and_mix_byte_for_byte(recorder):
    assert km.version() == "1.0.0"
    ended = []
    with km.Session() as session:
        once = session.load(wave_image(16, 1000))
        loop = session.load(wave_image(32, 300))
        assert (once.length, loop.length) == (1000, 300)
        session.open_channels(2, km.CHANNELS_FIRST)
        session.activate()
        assert recorder.format == (11025, 1, 8)
        session.play(loop, channel=1, flags=km.PLAY_HOLD, loops=2)
        session.play(once, channel=0, notify=km.notify_window(lambda channel, wave: ended.append((channel, wave))))
        for _ in range(100):
            recorder.tick()
            if not (session.in_use(once) or session.in_use(loop)) and ended:
                break
        recorder.tick()
        # Together while the loop's three passes last (a play sounds for its
        # length less its last byte), then ONCE alone, then silence.
        heard = runs(recorder.heard)
        start = 1 if heard[0][0] == 0x80 else 0
        assert heard[start:start + 3] == [(128 + 48, 899), (128 + 16, 100), (0x80, heard[start + 2][1])]
        assert len(heard) == start + 3
        assert ended == [(0, once)]
        session.release(once)
        session.release(loop)


def test_failures_raise_the_mixers_own_text(recorder):
    with pytest.raises(km.WaveMixError) as error:
        km.open_device(km.Recorder())
    assert str(error.value) == "A device is already open"
    session = km.Session()
    wave = session.load(wave_image(16, 10))
    cases = [
        (km.Session, "Session already initialized"),
        (lambda: session.load("/nonexistent/a.wav"), "Failed to open wave file /nonexistent/a.wav"),
        (lambda: session.load(b"RIFF\x04\x00\x00\x00AVI "), "This is not a WAVE file"),
        (lambda: session.open_channels(8), "Invalid channel number"),
        (lambda: session.play(wave), "Wave device not allocated, call WaveMixActivate(hMixSession,TRUE)"),
        (lambda: session.play(None), "nil wave pointer passed to WaveMixPlay!"),
        (lambda: session.release(None), "The given pointer was not valid"),
    ]
    for call, text in cases:
        with pytest.raises(km.WaveMixError) as error:
            call()
        assert (str(error.value), error.value.raw, error.value.code) == (text, text.encode(), 1)
    session.activate()
    with pytest.raises(km.WaveMixError, match="^You must open a channel before you can play a wave$"):
        session.play(wave)
    session.end()
    with pytest.raises(km.WaveMixError, match="^Invalid Session handle$"):
        session.end()


def test_without_a_device_the_mixer_says_so():
    with pytest.raises(km.WaveMixError, match="^The mixer has no host: call WaveMixSetHost before using it$"):
        km.Session()
    assert km.pump(0) == 0
    assert km.notify_window(lambda channel, wave: None) == 0
