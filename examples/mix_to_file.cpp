// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// mix_to_file FIRST.wav SECOND.wav OUT.wav: the mixer on a device of its own
// that records what it plays, in virtual time. FIRST starts at once, SECOND
// half a second later on another channel; what was heard goes to OUT.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <kesto-mixer/WaveMix.h>

using namespace platform;

// A PCM WAVE file: the RIFF header, the format as the device was opened
// with, the samples.
void WriteWave(const char* path, const PcmWaveFormat& format, const std::vector<std::uint8_t>& samples) {
  // Builds the whole file in memory first; put appends `size` bytes of `value` low byte first, so
  // put(16, 4) gives 10 00 00 00.
  std::vector<std::uint8_t> bytes;
  const auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(std::uint8_t(value >> (8 * i)));
  };
  const auto tag = [&](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
  const std::uint32_t data = std::uint32_t(samples.size());
  // The RIFF size counts what follows its own field: 4 for WAVE, 24 for the fmt chunk, 8 for the
  // data header, the samples and a pad byte; 1001 sample bytes give 36 + 1001 + 1 = 1038.
  tag("RIFF"), put(36 + data + (data & 1), 4), tag("WAVE");
  tag("fmt "), put(16, 4), put(format.formatTag, 2), put(format.channels, 2);
  put(format.samplesPerSec, 4), put(format.avgBytesPerSec, 4), put(format.blockAlign, 2), put(format.bitsPerSample, 2);
  tag("data"), put(data, 4);
  bytes.insert(bytes.end(), samples.begin(), samples.end());
  // An odd data chunk takes one zero byte so that it ends on an even offset; the data size written
  // above leaves that byte out.
  if (data & 1) bytes.push_back(0);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // A file that could not be opened or written leaves the stream failed, and flush reports it.
  if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + path);
}

// The host and its one device. Each Tick is one block's time: the oldest
// block written is heard and reported done, or silence when none is queued.
struct Recorder final : MixerHost, WaveOut {
  // Every byte the device has played, blocks and silence alike; its size is the device's clock.
  std::vector<std::uint8_t> heard;
  std::deque<WaveHeader*> queue;
  PcmWaveFormat format{};
  WindowProc proc = nullptr;
  WindowHandle window = 0;

  void Tick() {
    // With nothing queued, a block's time still passes as 1024 bytes of 0x80, so the waiting loops
    // in main keep moving.
    if (queue.empty()) return heard.resize(heard.size() + 1024, 0x80);
    WaveHeader* block = queue.front();
    queue.pop_front();
    heard.insert(heard.end(), block->data, block->data + block->bufferLength);
    // The block is marked done before the done message goes to the mixer's window procedure.
    block->flags |= mm::kHeaderDone;
    proc(window, mm::kWomDone, 1, reinterpret_cast<std::intptr_t>(block));
  }

  WaveOut& WaveOutDevice() override { return *this; }
  // Time comes from bytes heard: at 22050 bytes a second, 11025 bytes give 500 ms.
  std::uint32_t Milliseconds() override { return std::uint32_t(heard.size() * 1000 / format.avgBytesPerSec); }
  // The procedure is kept so that Tick can deliver done messages straight to it.
  bool RegisterWindowClass(const std::string&, WindowProc p, std::uint32_t*) override { return proc = p, true; }
  WindowHandle CreateHiddenWindow(const std::string&) override { return 1; }
  void DestroyHiddenWindow(WindowHandle) override {}
  // Nothing is posted; done messages reach the mixer only through Tick.
  bool Post(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t) override { return false; }
  std::string ConfigFolder() override { return "./"; }

  std::uint32_t GetNumDevs() override { return 1; }
  MmResult GetDevCaps(int, WaveOutCaps* caps) override { return *caps = {"Recorder", 1, 0}, mm::kNoError; }
  MmResult QueryFormat(int, const PcmWaveFormat&) override { return mm::kNoError; }
  MmResult Open(WaveOutHandle* handle, int, const PcmWaveFormat& f, WindowHandle w) override {
    *handle = 1, format = f, window = w;
    return mm::kNoError;
  }
  MmResult PrepareHeader(WaveOutHandle, WaveHeader*) override { return mm::kNoError; }
  MmResult UnprepareHeader(WaveOutHandle, WaveHeader*) override { return mm::kNoError; }
  MmResult Write(WaveOutHandle, WaveHeader* block) override {
    // A block written again is not done until Tick plays it.
    block->flags &= ~mm::kHeaderDone;
    queue.push_back(block);
    return mm::kNoError;
  }
  MmResult Reset(WaveOutHandle) override {
    // Blocks still queued go back as done without being heard.
    for (WaveHeader* block : queue) block->flags |= mm::kHeaderDone;
    queue.clear();
    return mm::kNoError;
  }
  MmResult Pause(WaveOutHandle) override { return mm::kNoError; }
  MmResult Restart(WaveOutHandle) override { return mm::kNoError; }
  MmResult GetPositionBytes(WaveOutHandle, std::uint32_t* bytes) override { return *bytes = heard.size(), mm::kNoError; }
  MmResult Close(WaveOutHandle) override { return mm::kNoError; }
};

int main(int argc, char** argv) {
  if (argc != 4) return std::fputs("usage: mix_to_file FIRST.wav SECOND.wav OUT.wav\n", stderr), 2;
  Recorder recorder;
  // The recorder becomes the mixer's host before the session is created.
  mixer::WaveMixSetHost(&recorder);
  try {
    mixer::MixSession* session = mixer::WaveMixInit();
    mixer::MixWave* first = mixer::WaveMixLoadWave(session, argv[1], nullptr, mixer::LOAD_FILE);
    mixer::MixWave* second = mixer::WaveMixLoadWave(session, argv[2], nullptr, mixer::LOAD_FILE);
    mixer::WaveMixActivate(session, 1);
    mixer::WaveMixOpenChannels(session, 2, mixer::CHANNELS_FIRST);
    mixer::MixPlayParams play{.session = session, .channel = 0, .wave = first};
    mixer::WaveMixPlay(&play);
    while (recorder.heard.size() < recorder.format.avgBytesPerSec / 2) recorder.Tick();
    play.channel = 1, play.wave = second;
    mixer::WaveMixPlay(&play);
    while (mixer::WaveMixWaveInUse(session, first) || mixer::WaveMixWaveInUse(session, second)) recorder.Tick();
    mixer::WaveMixReleaseWave(session, first);
    mixer::WaveMixReleaseWave(session, second);
    mixer::WaveMixEndSession(session);
    // The header takes the format the device was opened with, so it describes the bytes heard.
    WriteWave(argv[3], recorder.format, recorder.heard);
  } catch (const std::exception& e) {
    return std::fprintf(stderr, "mix_to_file: %s\n", e.what()), 1;
  }
  return 0;
}
