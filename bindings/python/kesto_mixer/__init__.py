# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
"""The kesto wave mixer from Python, through its C interface (ctypes over
libkesto-wavemix, <kesto-mixer/wavemix.h>).

The library is looked for, in this order: the path in the environment
variable KESTO_WAVEMIX_LIBRARY; a copy inside this package's folder
(libkesto-wavemix-sdl.so.1, then libkesto-wavemix.so.1); the system's
library path (the same two names). libkesto-wavemix-sdl also has the sound
card (open_sdl_device).

    import kesto_mixer as km
    km.open_sdl_device()                  # or km.open_device(km.Recorder())
    session = km.Session()
    once = session.load("once.wav")
    session.open_channels(1, km.CHANNELS_FIRST)
    session.activate()
    session.play(once, channel=0)
    while session.in_use(once):
        km.pump(10)
    session.end()
    km.close_device()

Every failure raises WaveMixError, whose text is the mixer's own, byte for
byte in .raw (str() decodes it as Latin-1: "can\\xb4t" reads "can´t").
"""
import ctypes
import os

__all__ = [
    "WaveMixError", "Session", "Wave", "Recorder", "open_device", "open_sdl_device", "close_device", "pump",
    "notify_window", "library",
]

CHANNEL_COUNT = 8
CONFIG_CHANNELS, CONFIG_SAMPLINGRATE = 0x1, 0x2
LOAD_FILE, LOAD_RESOURCE, LOAD_MEMORY = 0x1, 0x2, 0x4
LOOP_FOREVER = 0xFFFF
PLAY_REPLACE, PLAY_ANYCHANNEL, PLAY_FROMNOW, PLAY_HOLD = 0x1, 0x2, 0x4, 0x8
CHANNELS_ONE, CHANNELS_ALL, CHANNELS_FIRST = 0, 1, 2
CLEAR_ALL, CLEAR_NOREMIX = 0x1, 0x2
FOURCC_MEM = 0x204D454D


class WaveMixError(Exception):
    """A failure of the mixer: .raw is its text's bytes, .code the result."""

    def __init__(self, raw, code=1):
        super().__init__(raw.decode("latin-1"))
        self.raw = raw
        self.code = code


class PcmWaveFormat(ctypes.Structure):
    _fields_ = [("formatTag", ctypes.c_uint16), ("channels", ctypes.c_uint16),
                ("samplesPerSec", ctypes.c_uint32), ("avgBytesPerSec", ctypes.c_uint32),
                ("blockAlign", ctypes.c_uint16), ("bitsPerSample", ctypes.c_uint16)]


class _MixWave(ctypes.Structure):
    _fields_ = [("format", PcmWaveFormat), ("data", ctypes.POINTER(ctypes.c_uint8)), ("length", ctypes.c_uint32),
                ("reserved", ctypes.c_uint32 * 6), ("name", ctypes.c_char * 16)]


class MixConfig(ctypes.Structure):
    _pack_ = 1
    _fields_ = [("size", ctypes.c_uint16), ("flags", ctypes.c_uint32), ("channels", ctypes.c_uint16),
                ("samplingRate", ctypes.c_uint16)]


class _MixPlayParams(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint16), ("session", ctypes.c_void_p), ("channel", ctypes.c_int32),
                ("wave", ctypes.POINTER(_MixWave)), ("notifyWindow", ctypes.c_size_t),
                ("flags", ctypes.c_uint32), ("loops", ctypes.c_uint16)]


class _MMIOINFO(ctypes.Structure):
    _fields_ = [("dwFlags", ctypes.c_uint32), ("fccIOProc", ctypes.c_uint32), ("pIOProc", ctypes.c_void_p),
                ("wErrorRet", ctypes.c_uint32), ("htask", ctypes.c_void_p), ("cchBuffer", ctypes.c_int32),
                ("pchBuffer", ctypes.c_void_p), ("pchNext", ctypes.c_void_p), ("pchEndRead", ctypes.c_void_p),
                ("pchEndWrite", ctypes.c_void_p), ("lBufOffset", ctypes.c_int32), ("lDiskOffset", ctypes.c_int32),
                ("adwInfo", ctypes.c_uint32 * 3), ("dwReserved1", ctypes.c_uint32), ("dwReserved2", ctypes.c_uint32),
                ("hmmio", ctypes.c_void_p)]


_OPEN = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(PcmWaveFormat))
_WRITE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.POINTER(ctypes.c_uint8),
                          ctypes.c_uint32)
_VOID = ctypes.CFUNCTYPE(None, ctypes.c_void_p)
_UINT = ctypes.CFUNCTYPE(ctypes.c_uint32, ctypes.c_void_p)
_END = ctypes.CFUNCTYPE(None, ctypes.c_int, ctypes.POINTER(_MixWave), ctypes.c_void_p)


class _WaveOutDevice(ctypes.Structure):
    _fields_ = [("user", ctypes.c_void_p), ("name", ctypes.c_char_p), ("channels", ctypes.c_uint16),
                ("configFolder", ctypes.c_char_p), ("open", _OPEN), ("write", _WRITE), ("reset", _VOID),
                ("pause", _VOID), ("restart", _VOID), ("close", _VOID), ("position", _UINT),
                ("milliseconds", _UINT)]


def _load_library():
    names = ["libkesto-wavemix-sdl.so.1", "libkesto-wavemix.so.1"]
    path = os.environ.get("KESTO_WAVEMIX_LIBRARY")
    if path:
        return ctypes.CDLL(path)
    here = os.path.dirname(os.path.abspath(__file__))
    for name in names:
        if os.path.exists(os.path.join(here, name)):
            return ctypes.CDLL(os.path.join(here, name))
    for name in names:
        try:
            return ctypes.CDLL(name)
        except OSError:
            pass
    raise OSError("libkesto-wavemix not found: set KESTO_WAVEMIX_LIBRARY to its path")


library = _load_library()
_lib = library
_lib.KestoWaveMixGetError.restype = ctypes.c_char_p
_lib.KestoWaveMixVersion.restype = ctypes.c_char_p
_lib.KestoMemoryImage.restype = _MMIOINFO
_lib.KestoMemoryImage.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
_lib.KestoWaveMixPump.argtypes = [ctypes.c_int]
_lib.KestoWaveMixBlockDone.argtypes = [ctypes.c_void_p]
_lib.KestoWaveMixCloseDevice.restype = None
_lib.KestoWaveMixNotifyWindow.restype = ctypes.c_size_t
_lib.KestoWaveMixNotifyWindow.argtypes = [_END, ctypes.c_void_p]


def _checked(result, func, args):
    if result != 0:
        raise WaveMixError(_lib.KestoWaveMixGetError(), result)
    return result


def _call(name, *argtypes):
    function = getattr(_lib, name)
    function.argtypes = list(argtypes)
    function.restype = ctypes.c_int
    function.errcheck = _checked
    return function


_p = ctypes.c_void_p
_Init = _call("KestoWaveMixInit", ctypes.POINTER(_p))
_InitWithConfig = _call("KestoWaveMixInitWithConfig", ctypes.POINTER(MixConfig), ctypes.POINTER(_p))
_EndSession = _call("KestoWaveMixEndSession", _p)
_LoadWave = _call("KestoWaveMixLoadWave", _p, _p, _p, ctypes.c_uint32, ctypes.POINTER(ctypes.POINTER(_MixWave)))
_OpenChannels = _call("KestoWaveMixOpenChannels", _p, ctypes.c_int32, ctypes.c_int32)
_ShutChannels = _call("KestoWaveMixShutChannels", _p, ctypes.c_int32, ctypes.c_uint32)
_ClearChannel = _call("KestoWaveMixClearChannel", _p, ctypes.c_int32, ctypes.c_uint32)
_Play = _call("KestoWaveMixPlay", ctypes.POINTER(_MixPlayParams))
_ReleaseWave = _call("KestoWaveMixReleaseWave", _p, ctypes.POINTER(_MixWave))
_WaveInUse = _call("KestoWaveMixWaveInUse", _p, ctypes.POINTER(_MixWave), ctypes.POINTER(ctypes.c_int))
_Activate = _call("KestoWaveMixActivate", _p, ctypes.c_uint8)
_OpenDevice = _call("KestoWaveMixOpenDevice", ctypes.POINTER(_WaveOutDevice))
_OpenSdlDevice = _call("KestoWaveMixOpenSdlDevice", ctypes.c_char_p) if hasattr(_lib, "KestoWaveMixOpenSdlDevice") \
    else None


def version():
    """The library's version, "1.0.0"."""
    return _lib.KestoWaveMixVersion().decode()


# What the library holds pointers to while a device is open: the device's
# record and callbacks, the end-of-play handlers.
_kept = []


def open_device(device, name="Python device", channels=1, config_folder=None):
    """Makes `device` the mixer's host. It has write(block, data) (queue the
    block's bytes; report it with block_done(block) once played), and may
    have open(format), reset() (forget the queued blocks: they are reported
    for it), pause(), restart(), close(), position() (bytes played since the
    open or the last reset) and milliseconds() (a clock; else the bytes'
    time). Each returns 0 or nothing to accept."""
    def method(attribute, wrapper, adapt):
        function = getattr(device, attribute, None)
        return wrapper(adapt(function)) if function else wrapper()

    record = _WaveOutDevice()
    record.name = name.encode()
    record.channels = channels
    record.configFolder = config_folder.encode() if config_folder else None
    record.open = method("open", _OPEN, lambda f: lambda user, fmt: int(f(fmt.contents) or 0))
    record.write = method("write", _WRITE,
                          lambda f: lambda user, block, data, length: int(f(block, ctypes.string_at(data, length)) or 0))
    for attribute in ("reset", "pause", "restart", "close"):
        setattr(record, attribute, method(attribute, _VOID, lambda f: lambda user: f()))
    record.position = method("position", _UINT, lambda f: lambda user: int(f()) & 0xFFFFFFFF)
    record.milliseconds = method("milliseconds", _UINT, lambda f: lambda user: int(f()) & 0xFFFFFFFF)
    _OpenDevice(ctypes.byref(record))
    _kept.append(record)


def open_sdl_device(config_folder=None):
    """The sound card through SDL (libkesto-wavemix-sdl only)."""
    if _OpenSdlDevice is None:
        raise WaveMixError(b"This library has no SDL device (libkesto-wavemix-sdl has)")
    _OpenSdlDevice(config_folder.encode() if config_folder else None)


def close_device():
    """Ends a session still open and detaches the device."""
    _lib.KestoWaveMixCloseDevice()
    _kept.clear()


def block_done(block):
    """The device has played the block (from any thread)."""
    _lib.KestoWaveMixBlockDone(block)


def pump(wait_ms=0):
    """Delivers the device's reports; the number delivered."""
    return _lib.KestoWaveMixPump(wait_ms)


def notify_window(on_end):
    """A window for play(notify=...): on_end(channel, wave) runs in pump when
    a play sent to it ends. It lasts until close_device."""
    waves = _waves

    def handler(channel, wave, user):
        on_end(channel, waves.get(ctypes.addressof(wave.contents)))

    callback = _END(handler)
    _kept.append(callback)
    return _lib.KestoWaveMixNotifyWindow(callback, None)


_waves = {}  # loaded waves by the address of their record


class Wave:
    """A loaded wave: its record's fields, and data, its converted bytes."""

    def __init__(self, pointer, keep=None):
        self._pointer = pointer
        self._keep = keep
        _waves[ctypes.addressof(pointer.contents)] = self

    format = property(lambda self: self._pointer.contents.format)
    length = property(lambda self: self._pointer.contents.length)
    name = property(lambda self: self._pointer.contents.name.decode("latin-1"))
    data = property(lambda self: ctypes.string_at(self._pointer.contents.data, self.length))


class Session:
    """The mixer's one session: WaveMixInit, or WaveMixInitWithConfig when
    stereo or a rate (11, 22, 44) is asked for."""

    def __init__(self, stereo=None, rate=None):
        self._handle = _p()
        if stereo is None and rate is None:
            _Init(ctypes.byref(self._handle))
        else:
            config = MixConfig(10, (CONFIG_CHANNELS if stereo else 0) | (CONFIG_SAMPLINGRATE if rate else 0),
                               2 if stereo else 1, rate or 0)
            _InitWithConfig(ctypes.byref(config), ctypes.byref(self._handle))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.end()

    def end(self):
        _EndSession(self._handle)

    def load(self, source):
        """A wave from a file's path, or from the bytes of a WAVE file."""
        pointer = ctypes.POINTER(_MixWave)()
        if isinstance(source, (bytes, bytearray)):
            image = ctypes.create_string_buffer(bytes(source), len(source))
            info = _lib.KestoMemoryImage(image, len(source))
            _LoadWave(self._handle, ctypes.cast(ctypes.byref(info), _p), None, LOAD_MEMORY, ctypes.byref(pointer))
        else:
            path = os.fsencode(source)
            _LoadWave(self._handle, ctypes.cast(ctypes.c_char_p(path), _p), None, LOAD_FILE, ctypes.byref(pointer))
        return Wave(pointer)

    def open_channels(self, channel_or_count, mode=CHANNELS_ONE):
        _OpenChannels(self._handle, channel_or_count, mode)

    def shut_channels(self, channel, flags=0):
        _ShutChannels(self._handle, channel, flags)

    def clear_channel(self, channel, flags=0):
        _ClearChannel(self._handle, channel, flags)

    def activate(self, on=True):
        _Activate(self._handle, 1 if on else 0)

    def play(self, wave, channel=0, flags=0, loops=0, notify=0):
        """Queues a play; the channel it went to (PLAY_ANYCHANNEL chooses)."""
        params = _MixPlayParams(24, self._handle, channel, wave._pointer if wave is not None else None, notify,
                                flags, loops)
        _Play(ctypes.byref(params))
        return params.channel

    def release(self, wave):
        _ReleaseWave(self._handle, wave._pointer if wave is not None else None)
        _waves.pop(ctypes.addressof(wave._pointer.contents), None)

    def in_use(self, wave):
        result = ctypes.c_int()
        _WaveInUse(self._handle, wave._pointer, ctypes.byref(result))
        return bool(result.value)


class Recorder:
    """A device that records what it plays in virtual time: tick() hears the
    oldest block written (silence when none is) and reports it."""

    def __init__(self):
        self.heard = bytearray()
        self.format = None
        self._queue = []

    def open(self, format):
        self.format = (format.samplesPerSec, format.channels, format.bitsPerSample)

    def write(self, block, data):
        self._queue.append((block, data))

    def reset(self):
        self._queue.clear()

    def position(self):
        return len(self.heard)

    def tick(self, silence=1024):
        if not self._queue:
            self.heard += b"\x80" * silence
            return
        block, data = self._queue.pop(0)
        self.heard += data
        block_done(block)
        pump(0)
