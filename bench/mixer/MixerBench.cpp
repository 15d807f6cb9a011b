// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// Mixing a block, loading a cue's wave, and the time from WaveMixPlay to the
// SDL callback.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "mixer/Output.h"
#include "mixer/Session.h"
#include "mixer/WaveMix.h"
#include "platform/headless/HeadlessHost.h"
#include "mixer/sdl/SdlMixerHost.h"
#include "mixer/sdl/SdlWaveOut.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Benchmarks the mixer with Google Benchmark: mixing one block on a headless session, a memcpy and
// SDL_MixAudioFormat baseline over the same 2048 bytes, loading a one-second wave file, and the
// delay from WaveMixPlay until new audio reaches an SDL device tap. WavImage and Noise build
// in-memory PCM inputs from a seeded generator, so each run sees the same bytes. Every mixer
// benchmark sets the host before WaveMixInit and activates the session, then tears down in reverse
// order. The latency benchmarks share the atomics heard and heardAt between the tap and the timing
// loop.
Bytes WavImage(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& data) {
  Bytes out;
  auto put = [&](std::uint32_t v, int width) {
    // Writes v little-endian, low byte first; width 2 keeps only the low 16 bits.
    for (int i = 0; i < width; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
  };
  // Bytes per frame, e.g. 2 channels × 16 bits / 8 = 4, so 44100 Hz gives a byte rate of 176400.
  const std::uint16_t align = std::uint16_t(channels * bits / 8);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts everything after this field: 4 ("WAVE") + 8 + 16 (fmt chunk) + 8 (data
  // header) = 36, plus the data.
  put(std::uint32_t(36 + data.size()), 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // A 16-byte fmt body with format tag 1, plain PCM.
  put(16, 4);
  put(1, 2);
  put(channels, 2);
  put(rate, 4);
  put(rate * align, 4);
  put(align, 2);
  put(bits, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put(std::uint32_t(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

Bytes Noise(std::size_t size, std::uint32_t seed) {
  Bytes out(size);
  for (auto& b : out) {
    // Linear congruential step; taking the top byte avoids the short-period low bits.
    seed = seed * 1664525 + 1013904223;
    b = std::uint8_t(seed >> 24);
  }
  return out;
}

// A headless session holding the virtual device, as the mixer runs in tests.
struct VirtualSession {
  platform::headless::HeadlessHost host{"/tmp"};
  mixer::MixSession* session = nullptr;
  VirtualSession() {
    // Points WAVEMIX_INI at a path that does not exist.
    setenv("WAVEMIX_INI", "/nonexistent/WAVEMIX.INI", 1);
    mixer::WaveMixSetHost(&host);
    session = mixer::WaveMixInit();
    mixer::WaveMixActivate(session, 1);
  }
  ~VirtualSession() {
    mixer::WaveMixEndSession(session);
    mixer::WaveMixSetHost(nullptr);
  }
};

// One 2048-byte block with `plays` looping plays sounding through all of it.
void BM_MixIntoBlock(benchmark::State& state) {
  VirtualSession v;
  const int plays = int(state.range(0));
  std::vector<Bytes> data;
  // Sized once and never grown, so the &r stored in channel[i] stays valid; moving a Bytes into
  // data keeps its heap buffer, so r.data stays valid too.
  std::vector<mixer::MixPlayRequest> requests(static_cast<std::size_t>(plays));
  for (int i = 0; i < plays; ++i) {
    data.push_back(Noise(3001, std::uint32_t(i + 1)));
    mixer::MixPlayRequest& r = requests[std::size_t(i)];
    r = {};
    r.data = data.back().data();
    // 3001 is not a multiple of 2048, so the looping plays wrap at varying points within blocks.
    r.length = 3001;
    r.params.loops = mixer::kLoopForever;
    r.start = 0;
    r.end = mixer::kNeverPosition;
    v.session->channel[i] = &r;
  }
  for (auto _ : state) {
    // Rewinding mixPosition makes every iteration mix the same first block.
    v.session->mixPosition = 0;
    mixer::MixBlock* block = mixer::TakeFreeBlock();
    mixer::MixIntoBlock(block, false);
    mixer::ReleaseBlock(block);
    benchmark::DoNotOptimize(block->samples[100]);
  }
  // v is destroyed after requests and data, so the channels must drop their pointers before
  // WaveMixEndSession runs.
  for (int i = 0; i < plays; ++i) v.session->channel[i] = nullptr;
  state.SetBytesProcessed(std::int64_t(state.iterations()) * 2048);
}
BENCHMARK(BM_MixIntoBlock)->Arg(1)->Arg(2)->Arg(8);

void BM_Memcpy2048(benchmark::State& state) {
  const Bytes source = Noise(2048, 7);
  Bytes destination(2048);
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), 2048);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * 2048);
}
BENCHMARK(BM_Memcpy2048);

// SDL's own mixing of the same sources into one 2048-byte buffer, once per source.
void BM_SdlMixAudioFormat(benchmark::State& state) {
  const int sources = int(state.range(0));
  std::vector<Bytes> data;
  for (int i = 0; i < sources; ++i) data.push_back(Noise(2048, std::uint32_t(i + 1)));
  Bytes destination(2048);
  for (auto _ : state) {
    // 0x80 is silence in unsigned 8-bit audio; the buffer is reset before each round of mixing.
    std::memset(destination.data(), 0x80, 2048);
    for (const Bytes& d : data) SDL_MixAudioFormat(destination.data(), d.data(), AUDIO_U8, 2048, SDL_MIX_MAXVOLUME);
    benchmark::DoNotOptimize(destination.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * 2048);
}
BENCHMARK(BM_SdlMixAudioFormat)->Arg(1)->Arg(2)->Arg(8);

// What a cue does inside its 20 ms tick: load a 1-second 16-bit stereo
// 44100 Hz file from disk and convert it to the 11025 Hz mono output.
void BM_LoadOneSecondCue(benchmark::State& state) {
  VirtualSession v;
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "kesto_bench_cue.wav";
  {
    // 44100 frames × 4 bytes = 176400 bytes, one second.
    const Bytes image = WavImage(2, 44100, 16, Noise(176400, 3));
    // The enclosing block closes the stream, flushing the file before the first load.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  }
  for (auto _ : state) {
    mixer::MixWave* wave = mixer::WaveMixLoadWave(v.session, path.c_str(), nullptr, mixer::LOAD_FILE);
    benchmark::DoNotOptimize(wave->data);
    mixer::WaveMixReleaseWave(v.session, wave);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadOneSecondCue)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// From WaveMixPlay, while another play keeps the device busy, to the first
// byte of the new play reaching the SDL callback.
std::atomic<bool> heard{false};
std::atomic<std::int64_t> heardAt{0};

std::int64_t NowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void PlayToCallback(benchmark::State& state, std::uint32_t flags) {
  // Falls back to SDL's dummy driver unless a driver is already chosen.
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("WAVEMIX_INI", "/nonexistent/WAVEMIX.INI", 1);
  platform::sdl::SdlMixerHost host("/tmp");
  mixer::WaveMixSetHost(&host);
  mixer::MixSession* session = mixer::WaveMixInit();
  mixer::WaveMixActivate(session, 1);
  mixer::WaveMixOpenChannels(session, 0, mixer::CHANNELS_ALL);
  auto& device = dynamic_cast<platform::sdl::SdlWaveOut&>(host.WaveOutDevice());
  // Only the first byte that differs from the hum's 0x90 is recorded; later calls return at once
  // until heard is cleared.
  device.SetTap([](const std::uint8_t* bytes, std::size_t count) {
    if (heard) return;
    for (std::size_t i = 0; i < count; ++i)
      if (bytes[i] != 0x90) {
        heardAt = NowNanos();
        heard = true;
        return;
      }
  });
  const Bytes hum(1000, 0x90), beep(4000, 0xF0);
  mixer::MMIOINFO humInfo{}, beepInfo{};
  const Bytes humImage = WavImage(1, 11025, 8, hum), beepImage = WavImage(1, 11025, 8, beep);
  humInfo = mixer::MemoryImage(humImage.data(), humImage.size());
  beepInfo = mixer::MemoryImage(beepImage.data(), beepImage.size());
  mixer::MixWave* humWave = mixer::WaveMixLoadWave(session, &humInfo, nullptr, mixer::LOAD_MEMORY);
  mixer::MixWave* beepWave = mixer::WaveMixLoadWave(session, &beepInfo, nullptr, mixer::LOAD_MEMORY);
  // Channel 0 loops the hum forever, keeping the device busy; the ten dispatches give it about 100
  // ms to start.
  mixer::MixPlayParams busy{24, session, 0, humWave, 0, 0, mixer::kLoopForever};
  mixer::WaveMixPlay(&busy);
  for (int i = 0; i < 10; ++i) host.WaitAndDispatch(10);

  int round = 0;
  double worst = 0;
  for (auto _ : state) {
    heard = false;
    // The beep plays once on channel 1 with the flags under test.
    mixer::MixPlayParams params{24, session, 1, beepWave, 0, flags, 0};
    const std::int64_t start = NowNanos();
    mixer::WaveMixPlay(&params);
    // Gives up after 2 s (2'000'000'000 ns).
    const std::int64_t give_up = start + 2'000'000'000;
    while (!heard && NowNanos() < give_up) host.WaitAndDispatch(1);
    if (!heard) {
      state.SkipWithError("the play never reached the callback");
      break;
    }
    // Manual time runs from just before WaveMixPlay to the tap's timestamp.
    state.SetIterationTime(double(heardAt - start) / 1e9);
    worst = std::max(worst, double(heardAt - start) / 1e6);
    state.PauseTiming();
    // With timing paused, this clears the beep, then waits 20 ms plus 0–12 ms stepping by round
    // (round 0 → 20 ms, round 12 → 32 ms, round 13 → 20 ms again).
    mixer::WaveMixClearChannel(session, 1, 0);
    // Start the next one at another point of the callback's period (about
    // 11.6 ms at 11025 Hz), stepping through it.
    const std::int64_t settle = NowNanos() + 20'000'000 + (round++ % 13) * 1'000'000;
    while (NowNanos() < settle) host.WaitAndDispatch(1);
    state.ResumeTiming();
  }
  // worst_ms is the largest single delay seen across all iterations.
  state.counters["worst_ms"] = worst;
  // Deactivates before releasing the waves, then ends the session and unsets the host.
  mixer::WaveMixActivate(session, 0);
  mixer::WaveMixReleaseWave(session, humWave);
  mixer::WaveMixReleaseWave(session, beepWave);
  mixer::WaveMixEndSession(session);
  mixer::WaveMixSetHost(nullptr);
}

void BM_PlayFromNowToCallback(benchmark::State& state) { PlayToCallback(state, mixer::PLAY_FROMNOW); }
// 40 timed plays per repetition, three repetitions.
BENCHMARK(BM_PlayFromNowToCallback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3);

// A play with flags 0, as the game's cues make: it starts after what is
// already mixed, so it waits out the blocks queued ahead.
void BM_PlayQueuedToCallback(benchmark::State& state) { PlayToCallback(state, 0); }
BENCHMARK(BM_PlayQueuedToCallback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
