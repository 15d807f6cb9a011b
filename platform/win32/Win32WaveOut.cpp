// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "platform/win32/Win32WaveOut.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cstring>
#include <map>

#include "platform/win32/Text.h"

namespace platform::win32 {
namespace {

// The mixer's mm constants must equal the winmm values, because flag bits and result codes pass
// between the two sides without any conversion.
static_assert(mm::kWomDone == MM_WOM_DONE && mm::kHeaderDone == WHDR_DONE && mm::kHeaderPrepared == WHDR_PREPARED &&
              mm::kHeaderInQueue == WHDR_INQUEUE && mm::kCapsSync == WAVECAPS_SYNC);
static_assert(mm::kStillPlaying == WAVERR_STILLPLAYING && mm::kUnprepared == WAVERR_UNPREPARED &&
              mm::kBadFormat == WAVERR_BADFORMAT && mm::kAllocated == MMSYSERR_ALLOCATED &&
              mm::kInvalidHandle == MMSYSERR_INVALHANDLE && mm::kNoDriver == MMSYSERR_NODRIVER);

// One open device: where its notices go and the system's header of each of
// our prepared blocks.
std::atomic<bool> muted{false};

// Each Device is owned through a unique_ptr, so its address stays fixed; that address is the
// callback instance winmm hands back to Notice.
struct Device {
  MixerHost* host = nullptr;
  std::uint8_t silence = 0;  // 0x80 for 8-bit samples
  // Zero means no window was given to Open, and Notice then posts nothing.
  WindowHandle window = 0;
  HWAVEOUT wave = nullptr;
  // Each entry is the WAVEHDR winmm holds for one of the caller's headers, kept by pointer so that
  // address never moves while the block is queued.
  std::map<WaveHeader*, std::unique_ptr<WAVEHDR>> headers;
};

// The mixer's wave-mapper id becomes WAVE_MAPPER; every other id passes through unchanged, so 0
// stays the first device.
UINT DeviceId(int deviceId) { return deviceId == mm::kWaveMapper ? WAVE_MAPPER : UINT(deviceId); }

WAVEFORMATEX Format(const PcmWaveFormat& f) {
  WAVEFORMATEX wfx{};
  wfx.wFormatTag = f.formatTag;
  wfx.nChannels = f.channels;
  wfx.nSamplesPerSec = f.samplesPerSec;
  wfx.nAvgBytesPerSec = f.avgBytesPerSec;
  wfx.nBlockAlign = f.blockAlign;
  wfx.wBitsPerSample = f.bitsPerSample;
  // No extra format bytes follow the structure.
  wfx.cbSize = 0;
  return wfx;
}

// The device's thread. Only PostMessage-like calls are allowed here, and
// MixerHost::Post is one.
void CALLBACK Notice(HWAVEOUT wave, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
  // Open and close notices are ignored; only finished blocks matter.
  if (message != WOM_DONE) return;
  auto* device = reinterpret_cast<Device*>(instance);
  auto* system = reinterpret_cast<WAVEHDR*>(param1);
  // dwUser was set by PrepareHeader and leads back to the caller's header.
  auto* ours = reinterpret_cast<WaveHeader*>(system->dwUser);
  // The flags are atomic because this runs on the device's thread while the mixer reads them.
  ours->flags.fetch_and(~mm::kHeaderInQueue);
  ours->flags.fetch_or(mm::kHeaderDone);
  // wParam carries the HWAVEOUT, the same value Open returned as the handle, so the window can
  // tell which device finished.
  if (device->window)
    device->host->Post(device->window, mm::kWomDone, reinterpret_cast<std::uintptr_t>(wave),
                       reinterpret_cast<std::intptr_t>(ours));
}

class Win32WaveOut final : public WaveOut {
 public:
  explicit Win32WaveOut(MixerHost& host) : host_(host) {}
  // Each device is reset first so every queued block is returned; unpreparing a block still in the
  // queue fails.
  ~Win32WaveOut() override {
    for (auto& [handle, device] : devices_) {
      waveOutReset(device->wave);
      for (auto& [ours, system] : device->headers) waveOutUnprepareHeader(device->wave, system.get(), sizeof(WAVEHDR));
      waveOutClose(device->wave);
    }
  }

  std::uint32_t GetNumDevs() override { return waveOutGetNumDevs(); }

  MmResult GetDevCaps(int deviceId, WaveOutCaps* caps) override {
    WAVEOUTCAPSW system{};
    // On failure caps is left untouched.
    const MMRESULT result = waveOutGetDevCapsW(DeviceId(deviceId), &system, sizeof system);
    if (result != MMSYSERR_NOERROR) return result;
    std::memset(caps, 0, sizeof *caps);
    // szPname need not end in a terminator, so its length is capped at MAXPNAMELEN.
    const std::string name = Narrow(std::wstring_view(system.szPname, wcsnlen(system.szPname, MAXPNAMELEN)));
    // Cut on a character boundary so the name stays valid UTF-8.
    std::size_t length = std::min(name.size(), sizeof caps->productName - 1);
    while (length > 0 && length < name.size() && (std::uint8_t(name[length]) & 0xC0) == 0x80) --length;
    // For example, a two-byte character cut after its first byte has its second byte at length, so
    // length steps back and drops the whole character. The earlier memset keeps the rest zero,
    // which terminates the name.
    std::memcpy(caps->productName, name.data(), length);
    caps->channels = system.wChannels;
    caps->support = system.dwSupport;
    return mm::kNoError;
  }

  MmResult QueryFormat(int deviceId, const PcmWaveFormat& format) override {
    WAVEFORMATEX wfx = Format(format);
    // WAVE_FORMAT_QUERY asks whether the format would open, without opening anything.
    return waveOutOpen(nullptr, DeviceId(deviceId), &wfx, 0, 0, WAVE_FORMAT_QUERY);
  }

  MmResult Open(WaveOutHandle* handle, int deviceId, const PcmWaveFormat& format,
                WindowHandle callbackWindow) override {
    // The Device must exist before waveOutOpen because its address is the callback instance; if
    // the open fails, the unique_ptr frees it.
    auto device = std::make_unique<Device>();
    device->host = &host_;
    device->window = callbackWindow;
    WAVEFORMATEX wfx = Format(format);
    // 8-bit PCM is unsigned with its midpoint at 0x80, while wider samples are signed with silence
    // at 0.
    device->silence = wfx.wBitsPerSample == 8 ? 0x80 : 0;
    const MMRESULT result = waveOutOpen(&device->wave, DeviceId(deviceId), &wfx, reinterpret_cast<DWORD_PTR>(&Notice),
                                        reinterpret_cast<DWORD_PTR>(device.get()), CALLBACK_FUNCTION);
    if (result != MMSYSERR_NOERROR) return result;
    const WaveOutHandle opened = reinterpret_cast<WaveOutHandle>(device->wave);
    devices_[opened] = std::move(device);
    *handle = opened;
    return mm::kNoError;
  }

  MmResult PrepareHeader(WaveOutHandle handle, WaveHeader* header) override {
    Device* device = Find(handle);
    if (!device) return mm::kInvalidHandle;
    if (!header || !header->data) return mm::kInvalidParam;
    // A new header gets an empty entry here; a header prepared again reuses its WAVEHDR, which is
    // zeroed.
    auto& system = device->headers[header];
    if (!system) system = std::make_unique<WAVEHDR>();
    *system = WAVEHDR{};
    system->lpData = reinterpret_cast<LPSTR>(header->data);
    system->dwBufferLength = header->bufferLength;
    system->dwLoops = header->loops;
    system->dwUser = reinterpret_cast<DWORD_PTR>(header);
    const MMRESULT result = waveOutPrepareHeader(device->wave, system.get(), sizeof(WAVEHDR));
    if (result != MMSYSERR_NOERROR) {
      // Dropping the entry makes a later Write report kUnprepared.
      device->headers.erase(header);
      return result;
    }
    header->flags.fetch_or(mm::kHeaderPrepared);
    return mm::kNoError;
  }

  MmResult UnprepareHeader(WaveOutHandle handle, WaveHeader* header) override {
    Device* device = Find(handle);
    if (!device) return mm::kInvalidHandle;
    const auto found = device->headers.find(header);
    // A header that was never prepared counts as already unprepared.
    if (found == device->headers.end()) return mm::kNoError;
    const MMRESULT result = waveOutUnprepareHeader(device->wave, found->second.get(), sizeof(WAVEHDR));
    // On failure the entry stays, so the unprepare can be tried again.
    if (result != MMSYSERR_NOERROR) return result;
    device->headers.erase(found);
    header->flags.fetch_and(~mm::kHeaderPrepared);
    return mm::kNoError;
  }

  MmResult Write(WaveOutHandle handle, WaveHeader* header) override {
    Device* device = Find(handle);
    if (!device) return mm::kInvalidHandle;
    const auto found = device->headers.find(header);
    if (found == device->headers.end()) return mm::kUnprepared;
    WAVEHDR& system = *found->second;
    // While muted, the caller's buffer is overwritten with silence before queueing, so the blocks
    // still play out and still send their done notices.
    if (muted.load()) std::memset(header->data, device->silence, header->bufferLength);
    // Data, length and loops are taken again from the caller's header on every write, so these can
    // change between writes without preparing again.
    system.lpData = reinterpret_cast<LPSTR>(header->data);
    system.dwBufferLength = header->bufferLength;
    system.dwLoops = header->loops;
    system.dwFlags &= ~WHDR_DONE;
    // Before the write: the device may finish the block before it returns.
    header->flags.fetch_and(~mm::kHeaderDone);
    header->flags.fetch_or(mm::kHeaderInQueue);
    const MMRESULT result = waveOutWrite(device->wave, &system, sizeof(WAVEHDR));
    // A refused block is marked finished, so it does not stay flagged as queued.
    if (result != MMSYSERR_NOERROR) {
      header->flags.fetch_and(~mm::kHeaderInQueue);
      header->flags.fetch_or(mm::kHeaderDone);
    }
    return result;
  }

  // Reset, Pause and Restart share Call, which maps an unknown handle to kInvalidHandle.
  MmResult Reset(WaveOutHandle handle) override { return Call(handle, waveOutReset); }
  MmResult Pause(WaveOutHandle handle) override { return Call(handle, waveOutPause); }
  MmResult Restart(WaveOutHandle handle) override { return Call(handle, waveOutRestart); }

  MmResult GetPositionBytes(WaveOutHandle handle, std::uint32_t* bytes) override {
    Device* device = Find(handle);
    if (!device) return mm::kInvalidHandle;
    MMTIME time{};
    time.wType = TIME_BYTES;
    const MMRESULT result = waveOutGetPosition(device->wave, &time, sizeof time);
    if (result != MMSYSERR_NOERROR) return result;
    *bytes = time.wType == TIME_BYTES ? time.u.cb : 0;
    return mm::kNoError;
  }

  MmResult Close(WaveOutHandle handle) override {
    Device* device = Find(handle);
    if (!device) return mm::kInvalidHandle;
    const MMRESULT result = waveOutClose(device->wave);
    // If the close fails, the Device and its headers stay, so the handle remains usable.
    if (result != MMSYSERR_NOERROR) return result;
    devices_.erase(handle);
    return mm::kNoError;
  }

 private:
  // Returns null for handles Open did not return or that Close has removed.
  Device* Find(WaveOutHandle handle) {
    const auto found = devices_.find(handle);
    return found == devices_.end() ? nullptr : found->second.get();
  }

  MmResult Call(WaveOutHandle handle, MMRESULT(WINAPI* call)(HWAVEOUT)) {
    Device* device = Find(handle);
    return device ? call(device->wave) : mm::kInvalidHandle;
  }

  MixerHost& host_;
  std::map<WaveOutHandle, std::unique_ptr<Device>> devices_;
};

}  // namespace

std::unique_ptr<WaveOut> CreateWin32WaveOut(MixerHost& host) { return std::make_unique<Win32WaveOut>(host); }

// One flag for every device, read at each Write, so blocks already queued play as they were.
void SetWaveOutMuted(bool mute) { muted.store(mute); }

}  // namespace platform::win32
