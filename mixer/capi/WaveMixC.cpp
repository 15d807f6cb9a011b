// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The C interface (wavemix.h) over the C++ one: each call converts its
// records, calls the same operation inside Guard and hands back the result
// through its pointer; the program's own device is a host built on
// WindowlessMixerHost that forwards the wave-out calls to its callbacks.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "mixer/capi/CDevice.h"
#include "mixer/device/WindowlessMixerHost.h"

// The C header's version must equal the C++ mixer's, or the library does not compile.
static_assert(KESTO_WAVEMIX_VERSION_MAJOR == KESTO_MIXER_VERSION_MAJOR &&
              KESTO_WAVEMIX_VERSION_MINOR == KESTO_MIXER_VERSION_MINOR &&
              KESTO_WAVEMIX_VERSION_PATCH == KESTO_MIXER_VERSION_PATCH);

// The C records are the C++ ones, field for field, so that handles and
// records pass through unchanged.
#define KESTO_SAME_FIELD(c, cpp, field) static_assert(offsetof(c, field) == offsetof(cpp, field))
static_assert(sizeof(KestoPcmWaveFormat) == sizeof(mixer::PcmWaveFormat));
KESTO_SAME_FIELD(KestoPcmWaveFormat, mixer::PcmWaveFormat, avgBytesPerSec);
KESTO_SAME_FIELD(KestoPcmWaveFormat, mixer::PcmWaveFormat, bitsPerSample);
static_assert(sizeof(KestoMixWave) == sizeof(mixer::MixWave));
KESTO_SAME_FIELD(KestoMixWave, mixer::MixWave, data);
KESTO_SAME_FIELD(KestoMixWave, mixer::MixWave, length);
KESTO_SAME_FIELD(KestoMixWave, mixer::MixWave, name);
static_assert(sizeof(KestoMixConfig) == sizeof(mixer::MixConfig));
KESTO_SAME_FIELD(KestoMixConfig, mixer::MixConfig, flags);
KESTO_SAME_FIELD(KestoMixConfig, mixer::MixConfig, samplingRate);
static_assert(sizeof(KestoMMIOINFO) == sizeof(mixer::MMIOINFO));
KESTO_SAME_FIELD(KestoMMIOINFO, mixer::MMIOINFO, cchBuffer);
KESTO_SAME_FIELD(KestoMMIOINFO, mixer::MMIOINFO, pchBuffer);
KESTO_SAME_FIELD(KestoMMIOINFO, mixer::MMIOINFO, hmmio);
// These constants pass unchanged between a C program and the C++ mixer, so their values must be
// equal.
static_assert(KESTO_FOURCC_MEM == mixer::kFourCCMem && KESTO_LOOP_FOREVER == mixer::kLoopForever &&
              KESTO_CHANNEL_COUNT == mixer::kChannelCount && KESTO_PLAY_HOLD == mixer::PLAY_HOLD &&
              KESTO_CLEAR_NOREMIX == mixer::CLEAR_NOREMIX && KESTO_LOAD_MEMORY == mixer::LOAD_MEMORY &&
              KESTO_MMIOERR_INVALIDFILE == mixer::kMmioErrInvalidFile);
#undef KESTO_SAME_FIELD

namespace mixer::capi {

namespace {

// Each thread keeps its own last error; SetError cuts longer texts to 4095 characters.
thread_local char lastError[4096];

// The one device the C interface opened (Attach refuses a second); it also owns programDevice.
std::unique_ptr<OpenedDevice> opened;

// The end-of-play handlers of KestoWaveMixNotifyWindow, by window.
constexpr char kEndClass[] = "KestoWaveMixEnd";
// The C callback for a notify window and the user pointer handed back to it.
struct EndHandler {
  KestoWaveMixEndHandler onEnd;
  void* user;
};
// Entries are added by KestoWaveMixNotifyWindow and cleared by KestoWaveMixCloseDevice after their
// windows are destroyed.
std::map<platform::WindowHandle, EndHandler> endHandlers;

// Only kWomDone is handled: wParam is read as the channel and lParam as the wave. A window without
// an entry, or with a nil onEnd, ignores the message.
void EndWindowProc(platform::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                   std::intptr_t lParam) {
  if (message != platform::mm::kWomDone) return;
  const auto handler = endHandlers.find(window);
  if (handler != endHandlers.end() && handler->second.onEnd)
    handler->second.onEnd(int(wParam), reinterpret_cast<KestoMixWave*>(lParam), handler->second.user);
}

// These casts hold only because the C and C++ records share their layout, as the asserts above
// check.
MixSession* Session(KestoMixSession* session) { return reinterpret_cast<MixSession*>(session); }
MixWave* Wave(KestoMixWave* wave) { return reinterpret_cast<MixWave*>(wave); }

// A nil result pointer becomes an EWaveMixError, so Guard returns KESTO_ERROR and nothing is
// written through nil.
template <class T>
T& Out(T* result) {
  if (!result) throw EWaveMixError("nil result pointer");
  return *result;
}

// A program's own device, behind the wave-out interface. Blocks written and
// not yet reported are kept here, so that a reset reports them and a late
// or repeated report is ignored.
class ProgramDevice final : public platform::WindowlessMixerHost, public platform::WaveOut, public OpenedDevice {
 public:
  // The host reads WAVEMIX.INI from the program's folder, or from "./" when none is given; name_
  // keeps its own copy of the device name.
  explicit ProgramDevice(const KestoWaveOutDevice& device)
      : WindowlessMixerHost(device.configFolder && *device.configFolder ? device.configFolder : "./", '/'),
        device_(device),
        name_(device.name ? device.name : "C device") {
    // Both pointers are cleared in the copy, so device_ never reads the caller's strings after
    // construction.
    device_.name = nullptr;
    device_.configFolder = nullptr;
  }

  // The device's report of a played block, from any thread.
  void Done(platform::WaveHeader* block) {
    // The block is reported only if it is still in queued_. Removing it under the lock makes a
    // repeated report, or one after Reset or Close, find nothing. The window is read under the
    // same lock because Open writes it.
    platform::WindowHandle window;
    {
      const std::lock_guard lock(mutex_);
      const auto queued = std::find(queued_.begin(), queued_.end(), block);
      if (queued == queued_.end()) return;
      queued_.erase(queued);
      window = window_;
    }
    // The done flag is set and the notice posted outside the lock, as Reset does, with the block
    // as the message's lParam.
    block->flags.fetch_or(platform::mm::kHeaderDone);
    Post(window, platform::mm::kWomDone, 1, reinterpret_cast<std::intptr_t>(block));
  }

  // OpenedDevice
  int Pump(int waitMs) override { return int(WaitAndDispatch(std::max(waitMs, 0))); }
  // An open session is ended while the host is still attached, since ending it needs Services().
  // Its error is dropped, because the host is detached either way.
  void Close() override {
    if (currentSession) {
      try {
        WaveMixEndSession(currentSession);
      } catch (const EWaveMixError&) {
      }
    }
    WaveMixSetHost(nullptr);
  }

  // MixerHost
  platform::WaveOut& WaveOutDevice() override { return *this; }
  // The program's clock is used when it supplies one. Otherwise time is derived from bytes played:
  // e.g. playedBefore_ 11025 plus position 11025 at 11025 bytes per second gives 2000 ms. Before
  // any Open sets the rate, the result is 0.
  std::uint32_t Milliseconds() override {
    if (device_.milliseconds) return device_.milliseconds(device_.user);
    const std::uint64_t bytes = playedBefore_ + (open_ ? Position() : 0);
    return avgBytesPerSec_ ? std::uint32_t(bytes * 1000 / avgBytesPerSec_) : 0;
  }

  // WaveOut
  std::uint32_t GetNumDevs() override { return 1; }
  // GetNumDevs reports one device, so only id 0 and the wave mapper are accepted.
  platform::MmResult GetDevCaps(int deviceId, platform::WaveOutCaps* caps) override {
    if (deviceId != 0 && deviceId != platform::mm::kWaveMapper) return platform::mm::kBadDeviceId;
    *caps = {};
    // At most 31 bytes are copied into a record zeroed just above, so the name stays terminated.
    name_.copy(caps->productName, sizeof caps->productName - 1);
    // Only a device that declares exactly 2 channels reports stereo, and the session asks for
    // stereo only when caps show more than one channel.
    caps->channels = device_.channels == 2 ? 2 : 1;
    return platform::mm::kNoError;
  }
  // Every format is accepted here; the open callback is the place to refuse one.
  platform::MmResult QueryFormat(int, const platform::PcmWaveFormat&) override { return platform::mm::kNoError; }
  // Only one open at a time. A nonzero result from the open callback is returned as the MmResult
  // and leaves the device closed. The handle is always 1.
  platform::MmResult Open(platform::WaveOutHandle* handle, int, const platform::PcmWaveFormat& format,
                          platform::WindowHandle window) override {
    if (open_) return platform::mm::kAllocated;
    KestoPcmWaveFormat cFormat;
    // A byte copy, valid because the format records' sizes are asserted equal.
    std::memcpy(&cFormat, &format, sizeof cFormat);
    if (device_.open)
      if (const int refused = device_.open(device_.user, &cFormat)) return platform::MmResult(refused);
    const std::lock_guard lock(mutex_);
    open_ = true;
    window_ = window;
    avgBytesPerSec_ = format.avgBytesPerSec;
    *handle = 1;
    return platform::mm::kNoError;
  }
  // Preparing and unpreparing only set and clear the flag; no memory is set up.
  platform::MmResult PrepareHeader(platform::WaveOutHandle, platform::WaveHeader* header) override {
    header->flags.fetch_or(platform::mm::kHeaderPrepared);
    return platform::mm::kNoError;
  }
  platform::MmResult UnprepareHeader(platform::WaveOutHandle, platform::WaveHeader* header) override {
    header->flags.fetch_and(~platform::mm::kHeaderPrepared);
    return platform::mm::kNoError;
  }
  // The done flag is cleared, and the block queued, before the write callback runs. A report
  // arriving from the device's thread during the callback therefore finds the block.
  platform::MmResult Write(platform::WaveOutHandle, platform::WaveHeader* header) override {
    if (!(header->flags.load() & platform::mm::kHeaderPrepared)) return platform::mm::kUnprepared;
    header->flags.fetch_and(~platform::mm::kHeaderDone);
    {
      const std::lock_guard lock(mutex_);
      queued_.push_back(header);
    }
    const int refused = device_.write(device_.user, reinterpret_cast<KestoWaveBlock*>(header), header->data,
                                      header->bufferLength);
    // A refused block is taken back and marked done without any notice, and the refusal code is
    // returned to the mixer.
    if (refused) {
      const std::lock_guard lock(mutex_);
      queued_.erase(std::find(queued_.begin(), queued_.end(), header));
      header->flags.fetch_or(platform::mm::kHeaderDone);
    }
    return platform::MmResult(refused);
  }
  // The position is added to playedBefore_ before the reset callback, so Milliseconds keeps
  // counting from the bytes already played.
  platform::MmResult Reset(platform::WaveOutHandle) override {
    playedBefore_ += Position();
    if (device_.reset) device_.reset(device_.user);
    std::vector<platform::WaveHeader*> dropped;
    platform::WindowHandle window;
    {
      const std::lock_guard lock(mutex_);
      dropped.swap(queued_);
      window = window_;
    }
    // Each block still queued gets a kWomDone as if it had played, so the mixer gets every block
    // back; a later report of one of them is ignored by Done.
    for (platform::WaveHeader* block : dropped) {
      block->flags.fetch_or(platform::mm::kHeaderDone);
      Post(window, platform::mm::kWomDone, 1, reinterpret_cast<std::intptr_t>(block));
    }
    return platform::mm::kNoError;
  }
  platform::MmResult Pause(platform::WaveOutHandle) override {
    if (device_.pause) device_.pause(device_.user);
    return platform::mm::kNoError;
  }
  platform::MmResult Restart(platform::WaveOutHandle) override {
    if (device_.restart) device_.restart(device_.user);
    return platform::mm::kNoError;
  }
  platform::MmResult GetPositionBytes(platform::WaveOutHandle, std::uint32_t* bytes) override {
    *bytes = Position();
    return platform::mm::kNoError;
  }
  // Queued blocks are dropped without notices; open_ goes false under the lock that Open takes.
  platform::MmResult Close(platform::WaveOutHandle) override {
    playedBefore_ += Position();
    if (device_.close) device_.close(device_.user);
    const std::lock_guard lock(mutex_);
    open_ = false;
    queued_.clear();
    return platform::mm::kNoError;
  }

 private:
  // Without a position callback this is 0, and then so is Milliseconds unless the program supplies
  // a clock.
  std::uint32_t Position() { return device_.position ? device_.position(device_.user) : 0; }

  KestoWaveOutDevice device_;
  std::string name_;
  // mutex_ guards queued_ and window_ against Done, which may run on any thread, and open_ and the
  // rate as they are set in Open.
  std::mutex mutex_;
  std::vector<platform::WaveHeader*> queued_;
  platform::WindowHandle window_ = 0;
  bool open_ = false;
  std::uint32_t avgBytesPerSec_ = 0;
  // Bytes played before the last Reset or Close, so the derived clock does not go back when the
  // position restarts.
  std::uint64_t playedBefore_ = 0;
};

// The program's device while it is open, for KestoWaveMixBlockDone.
std::mutex programDeviceMutex;
// A plain pointer for KestoWaveMixBlockDone, read and cleared only under programDeviceMutex; the
// device itself is owned by opened.
ProgramDevice* programDevice = nullptr;

}  // namespace

// strncpy leaves no terminator when the text fills the buffer, hence the explicit one; nil is
// stored as an empty text.
void SetError(const char* text) noexcept {
  std::strncpy(lastError, text ? text : "", sizeof lastError - 1);
  lastError[sizeof lastError - 1] = '\0';
}

void Attach(std::unique_ptr<OpenedDevice> device) {
  if (opened) throw EWaveMixError("A device is already open");
  opened = std::move(device);
}

bool DeviceOpen() { return bool(opened); }

}  // namespace mixer::capi

using namespace mixer;
using namespace mixer::capi;

extern "C" {

// The calling thread's buffer; it is overwritten by that thread's next failure.
const char* KestoWaveMixGetError(void) { return lastError; }

const char* KestoWaveMixVersion(void) { return KESTO_MIXER_VERSION; }

KestoWaveMixResult KestoWaveMixInit(KestoMixSession** session) {
  return Guard([&] { Out(session) = reinterpret_cast<KestoMixSession*>(WaveMixInit()); });
}

KestoWaveMixResult KestoWaveMixInitWithConfig(const KestoMixConfig* config, KestoMixSession** session) {
  return Guard([&] {
    Out(session) =
        reinterpret_cast<KestoMixSession*>(WaveMixInitWithConfig(reinterpret_cast<const MixConfig*>(config)));
  });
}

KestoWaveMixResult KestoWaveMixEndSession(KestoMixSession* session) {
  return Guard([&] { WaveMixEndSession(Session(session)); });
}

KestoWaveMixResult KestoWaveMixLoadWave(KestoMixSession* session, const void* source,
                                        const KestoResourceModule* module, uint32_t flags, KestoMixWave** wave) {
  return Guard([&] {
    Out(wave) = reinterpret_cast<KestoMixWave*>(
        WaveMixLoadWave(Session(session), source, reinterpret_cast<const ResourceModule*>(module), flags));
  });
}

KestoWaveMixResult KestoWaveMixOpenChannels(KestoMixSession* session, int32_t channelOrCount, int32_t mode) {
  return Guard([&] { WaveMixOpenChannels(Session(session), channelOrCount, mode); });
}

KestoWaveMixResult KestoWaveMixShutChannels(KestoMixSession* session, int32_t channel, uint32_t flags) {
  return Guard([&] { WaveMixShutChannels(Session(session), channel, flags); });
}

KestoWaveMixResult KestoWaveMixClearChannel(KestoMixSession* session, int32_t channel, uint32_t flags) {
  return Guard([&] { WaveMixClearChannel(Session(session), channel, flags); });
}

KestoWaveMixResult KestoWaveMixPlay(KestoMixPlayParams* params) {
  return Guard([&] {
    // A nil record goes on to WaveMixPlay unchanged.
    if (!params) return WaveMixPlay(nullptr);
    // The C record is copied field by field, and the channel is copied back, so PLAY_ANYCHANNEL's
    // choice reaches the caller.
    MixPlayParams play{params->size,         Session(params->session), params->channel, Wave(params->wave),
                       params->notifyWindow, params->flags,            params->loops};
    WaveMixPlay(&play);
    params->channel = play.channel;
  });
}

KestoWaveMixResult KestoWaveMixReleaseWave(KestoMixSession* session, KestoMixWave* wave) {
  return Guard([&] { WaveMixReleaseWave(Session(session), Wave(wave)); });
}

KestoWaveMixResult KestoWaveMixWaveInUse(KestoMixSession* session, const KestoMixWave* wave, int* inUse) {
  return Guard([&] {
    // The result pointer is checked before the query runs; the bool is stored as 0 or 1.
    int& result = Out(inUse);
    result = WaveMixWaveInUse(Session(session), reinterpret_cast<const MixWave*>(wave));
  });
}

KestoWaveMixResult KestoWaveMixActivate(KestoMixSession* session, uint8_t activate) {
  return Guard([&] { WaveMixActivate(Session(session), activate); });
}

KestoMMIOINFO KestoMemoryImage(const void* bytes, size_t size) {
  // The byte copy relies on the MMIOINFO sizes asserted equal above.
  const MMIOINFO info = MemoryImage(bytes, size);
  KestoMMIOINFO result;
  std::memcpy(&result, &info, sizeof result);
  return result;
}

KestoResourceModule* KestoProgramResources(void) {
  return reinterpret_cast<KestoResourceModule*>(&ProgramResources());
}

KestoWaveMixResult KestoResourceModuleCreate(KestoResourceModule** module) {
  return Guard([&] {
    KestoResourceModule*& result = Out(module);
    // A failed allocation throws std::bad_alloc, which Guard returns as KESTO_NO_MEMORY.
    result = reinterpret_cast<KestoResourceModule*>(new ResourceModule);
  });
}

void KestoResourceModuleDestroy(KestoResourceModule* module) {
  // The program's own module is never deleted. Deleting nil does nothing.
  if (module != KestoProgramResources()) delete reinterpret_cast<ResourceModule*>(module);
}

// A nil module becomes an EWaveMixError, so Guard returns KESTO_ERROR.
static ResourceModule& Module(KestoResourceModule* module) {
  if (!module) throw EWaveMixError("nil resource module");
  return *reinterpret_cast<ResourceModule*>(module);
}

KestoWaveMixResult KestoResourceModuleAdd(KestoResourceModule* module, const char* name, const void* bytes,
                                          size_t size) {
  return Guard([&] {
    if (!name) throw EWaveMixError("nil resource name");
    Module(module).Add(std::string(name), bytes, size);
  });
}

KestoWaveMixResult KestoResourceModuleAddId(KestoResourceModule* module, uint16_t id, const void* bytes,
                                            size_t size) {
  return Guard([&] { Module(module).Add(id, bytes, size); });
}

KestoWaveMixResult KestoResourceModuleFind(const KestoResourceModule* module, const char* nameOrId,
                                           KestoResourceFound* found) {
  return Guard([&] {
    KestoResourceFound& result = Out(found);
    // Find is const; the const_cast only lets this call share the nil check in Module.
    const ResourceModule::Found entry = Module(const_cast<KestoResourceModule*>(module)).Find(nameOrId);
    result = {entry.found, entry.bytes, entry.size};
  });
}

KestoWaveMixResult KestoWaveMixOpenDevice(const KestoWaveOutDevice* device) {
  return Guard([&] {
    // Write is the only callback required; the others are checked for nil before each use.
    if (!device) throw EWaveMixError("nil device passed to KestoWaveMixOpenDevice");
    if (!device->write) throw EWaveMixError("The device has no write callback");
    // Checked before construction, so no device is built only to be refused by Attach.
    if (DeviceOpen()) throw EWaveMixError("A device is already open");
    auto made = std::make_unique<ProgramDevice>(*device);
    ProgramDevice* raw = made.get();
    // The device is attached, then made the host, then published for KestoWaveMixBlockDone; it is
    // published last, so a report arriving earlier is ignored.
    Attach(std::move(made));
    WaveMixSetHost(raw);
    const std::lock_guard lock(programDeviceMutex);
    programDevice = raw;
  });
}

void KestoWaveMixCloseDevice(void) {
  if (!opened) return;
  try {
    // The notify windows are destroyed while the host is still attached, because Services() fails
    // once Close detaches it.
    for (const auto& [window, handler] : endHandlers) Services().DestroyHiddenWindow(window);
  } catch (...) {
  }
  endHandlers.clear();
  try {
    opened->Close();
  } catch (...) {
  }
  {
    // Cleared under the mutex before reset frees the device, so a KestoWaveMixBlockDone on another
    // thread either finishes first or finds nil.
    const std::lock_guard lock(programDeviceMutex);
    programDevice = nullptr;
  }
  opened.reset();
}

void KestoWaveMixBlockDone(KestoWaveBlock* block) {
  try {
    // Holding programDeviceMutex for the whole report keeps KestoWaveMixCloseDevice from freeing
    // the device meanwhile; a nil block is ignored.
    const std::lock_guard lock(programDeviceMutex);
    if (programDevice && block) programDevice->Done(reinterpret_cast<platform::WaveHeader*>(block));
  } catch (...) {  // no memory for the notice: the block stays queued, as a lost report would
  }
}

int KestoWaveMixPump(int waitMs) {
  if (!opened) return 0;
  try {
    // Any failure while delivering reports is reported as 0 delivered.
    return opened->Pump(waitMs);
  } catch (...) {
    return 0;
  }
}

KestoWindowHandle KestoWaveMixNotifyWindow(KestoWaveMixEndHandler onEnd, void* user) {
  if (!opened) return 0;
  try {
    platform::MixerHost& host = Services();
    std::uint32_t error = 0;
    // The registration result is ignored, so a repeated call, which finds the class already
    // registered, still creates its window.
    host.RegisterWindowClass(kEndClass, EndWindowProc, &error);
    const platform::WindowHandle window = host.CreateHiddenWindow(kEndClass);
    // A window that could not be created gets no entry, and 0 is returned.
    if (window) endHandlers[window] = {onEnd, user};
    return window;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
