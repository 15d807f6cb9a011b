// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// mixer_timing: what the mixer's settings mean in time, measured on two
// devices: the SDL device (through SDL's disk driver, paced in real time,
// recorded to a file) and a model sound card with a perfect clock (the
// headless virtual device, consuming exactly at the sample rate in virtual
// time that this program drives). Run by hand; prints tables.
//
//   mixer_timing gaps [--runs N] [--device model|sdl|both]
//     silent gaps inside a looping tone when the program pumps at 30, 60
//     and 120 Hz, for the shipped WAVEMIX.INI and for the defaults.
//   mixer_timing start [--runs N] [--device ...]
//     how long after WaveMixPlay a play on an idle channel is heard while
//     another sound plays: flags 0, PLAY_FROMNOW with GoodWavePos 0 and 1.
//   mixer_timing fromnow [--runs N] [--device ...]
//     a 2 s tone with a silent PLAY_FROMNOW play on another channel in its
//     middle: the tone's length and THD+N, GoodWavePos 0 and 1.
//   mixer_timing rates
//     the output rate each SamplesPerSec value gives.
//
// The recordings are kept in $TMPDIR (or /tmp) as mixer_timing_*.wav for sox.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "mixer/Output.h"
#include "mixer/Session.h"
#include "mixer/WaveMix.h"
#include "platform/WavFile.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/VirtualWaveOut.h"
#include "mixer/sdl/SdlMixerHost.h"
#include "mixer/sdl/SdlWaveOut.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr double kToneHz = 441;  // a whole number of periods in a second at 11025, 22050 and 44100 Hz
constexpr double kSilence = 0.5 / 128;  // below half an 8-bit step

std::string TempDir() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/";
}

Bytes WavImage(std::uint32_t rate, const Bytes& data) {
  Bytes out;
  auto put = [&](std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
  };
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put(std::uint32_t(36 + data.size()), 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(rate, 4);
  put(rate, 4);
  put(1, 2);
  put(8, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put(std::uint32_t(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// 8-bit mono at `rate`: a 441 Hz sine at 100/128 of full scale, starting
// an eighth of a period in so that its first sample is not silence.
Bytes Tone(std::uint32_t rate, double seconds) {
  Bytes out(std::size_t(rate * seconds));
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = std::uint8_t(std::lround(128 + 100 * std::sin(2 * M_PI * kToneHz * double(i) / rate + M_PI / 4)));
  return out;
}

// What a device played, as samples in -1..1 at `rate`.
struct Recording {
  std::vector<double> samples;
  double rate = 0;
};

struct Gaps {
  int count = 0;
  double longestMs = 0, totalMs = 0;
};

// First and last sounding sample; -1 when all is silent.
std::pair<long, long> Span(const Recording& r) {
  long first = -1, last = -1;
  for (long i = 0; i < long(r.samples.size()); ++i)
    if (std::fabs(r.samples[std::size_t(i)]) > kSilence) {
      if (first < 0) first = i;
      last = i;
    }
  return {first, last};
}

// Runs of silence of at least 1 ms inside the sounding span.
Gaps FindGaps(const Recording& r) {
  Gaps g;
  const auto [first, last] = Span(r);
  if (first < 0) return g;
  const long minimum = long(r.rate / 1000);
  long run = 0;
  for (long i = first; i <= last + 1; ++i) {
    if (i <= last && std::fabs(r.samples[std::size_t(i)]) <= kSilence) {
      ++run;
      continue;
    }
    if (run >= minimum) {
      const double ms = run * 1000.0 / r.rate;
      ++g.count;
      g.totalMs += ms;
      g.longestMs = std::max(g.longestMs, ms);
    }
    run = 0;
  }
  return g;
}

// THD+N of the sounding span against the one 441 Hz sine that fits it best
// (least squares over sin, cos and a constant): everything else, noise,
// distortion and any jump of the tone's phase, over the sine, in dB.
double ThdN(const Recording& r) {
  const auto [first, last] = Span(r);
  if (first < 0) return 0;
  double m[3][4] = {};
  for (long i = first; i <= last; ++i) {
    const double t = 2 * M_PI * kToneHz * double(i) / r.rate;
    const double basis[3] = {std::sin(t), std::cos(t), 1};
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) m[a][b] += basis[a] * basis[b];
      m[a][3] += basis[a] * r.samples[std::size_t(i)];
    }
  }
  for (int c = 0; c < 3; ++c) {  // Gauss-Jordan on the normal equations
    for (int row = 0; row < 3; ++row) {
      if (row == c) continue;
      const double f = m[row][c] / m[c][c];
      for (int k = 0; k < 4; ++k) m[row][k] -= f * m[c][k];
    }
  }
  const double s = m[0][3] / m[0][0], co = m[1][3] / m[1][1], dc = m[2][3] / m[2][2];
  double residual = 0;
  for (long i = first; i <= last; ++i) {
    const double t = 2 * M_PI * kToneHz * double(i) / r.rate;
    const double e = r.samples[std::size_t(i)] - (s * std::sin(t) + co * std::cos(t) + dc);
    residual += e * e;
  }
  const double n = double(last - first + 1);
  const double sine = (s * s + co * co) / 2;
  return 10 * std::log10(residual / n / sine);
}

// The sounding span less the gaps in it: how long the tone was heard.
double LengthSeconds(const Recording& r) {
  const auto [first, last] = Span(r);
  return first < 0 ? 0 : double(last - first + 1) / r.rate - FindGaps(r).totalMs / 1000;
}

// The settings measured: a WAVEMIX.INI written for the run.
struct Setting {
  std::string name;
  std::string ini;  // its text; empty: no file (the defaults)
};

std::string ShippedIni() {
  std::ifstream in(std::string(KESTO_SOURCE_DIR) + "/assets/WAVEMIX.INI");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shipped settings or the defaults, with GoodWavePos given in [default]
// when `goodWavePos` is 0 or 1 (-1: left out).
Setting MakeSetting(bool shipped, int goodWavePos = -1) {
  Setting s{shipped ? "shipped" : "defaults", shipped ? ShippedIni() : ""};
  if (goodWavePos >= 0) {
    s.name += " GoodWavePos=" + std::to_string(goodWavePos);
    const std::string line = "GoodWavePos=" + std::to_string(goodWavePos) + "\n";
    const std::size_t at = s.ini.find("[default]\n");
    if (at == std::string::npos) {
      s.ini += "[default]\n" + line;
    } else {
      s.ini.insert(at + 10, line);
    }
  }
  return s;
}

void UseSetting(const Setting& setting) {
  const std::string path = TempDir() + "mixer_timing_WAVEMIX.INI";
  std::remove(path.c_str());
  if (!setting.ini.empty()) std::ofstream(path) << setting.ini;
  setenv("WAVEMIX_INI", path.c_str(), 1);
}

// One session on one device. Times are seconds since the device opened.
class Rig {
 public:
  virtual ~Rig() = default;
  mixer::MixSession* session = nullptr;
  std::vector<mixer::MixWave*> waves;

  std::uint32_t Rate() const { return session->format.avgBytesPerSec; }

  mixer::MixWave* Load(const Bytes& data) {
    const Bytes image = WavImage(Rate(), data);
    mixer::MMIOINFO info = mixer::MemoryImage(image.data(), image.size());
    waves.push_back(mixer::WaveMixLoadWave(session, &info, nullptr, mixer::LOAD_MEMORY));
    return waves.back();
  }
  void Play(int channel, mixer::MixWave* wave, std::uint32_t flags, std::uint16_t loops = 0) {
    mixer::MixPlayParams params{24, session, channel, wave, 0, flags, loops};
    mixer::WaveMixPlay(&params);
  }
  // Lets `seconds` pass, pumping `hz` times a second (0: as soon as the
  // device reports a block).
  virtual void Run(double seconds, double hz) = 0;
  virtual double Now() = 0;
  // The longest time between two pumps of Run at a rate, in ms: a machine
  // too busy to run the program on time shows here.
  double worstPumpMs = 0;
  // Watches for the first byte other than `steady` that the device takes
  // from its blocks from now on; Heard() is its time (negative: not yet).
  virtual void Watch(std::uint8_t steady) = 0;
  virtual double Heard() = 0;
  // Ends the session and gives what the device played.
  virtual Recording Finish() = 0;

 protected:
  void Begin(platform::MixerHost& host) {
    mixer::WaveMixSetHost(&host);
    session = mixer::WaveMixInit();
    mixer::WaveMixActivate(session, 1);
    mixer::WaveMixOpenChannels(session, 0, mixer::CHANNELS_ALL);
  }
  void End() {
    for (mixer::MixWave* w : waves) mixer::WaveMixReleaseWave(session, w);
    waves.clear();
    mixer::WaveMixEndSession(session);
    mixer::WaveMixSetHost(nullptr);
  }
};

// The headless host, whose notices wait for the program's pump when it
// pumps at a rate, as a program's event loop would hold them.
class PumpedHeadlessHost : public platform::headless::HeadlessHost {
 public:
  PumpedHeadlessHost() : HeadlessHost(TempDir()) {}
  bool hold = false;
  bool Post(platform::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
            std::intptr_t lParam) override {
    if (!hold) return HeadlessHost::Post(window, message, wParam, lParam);
    held.push_back({window, message, wParam, lParam});
    return true;
  }
  void Pump() {
    std::vector<Held> now;
    now.swap(held);
    for (const Held& h : now) HeadlessHost::Post(h.window, h.message, h.wParam, h.lParam);
    DispatchPosted();
  }

 private:
  struct Held {
    platform::WindowHandle window;
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
  };
  std::vector<Held> held;
};

class ModelRig final : public Rig {
 public:
  // `phase`: 0..1, where in the pump period the first pump falls.
  explicit ModelRig(double phase) : phase_(phase) {
    auto device = std::make_unique<platform::headless::VirtualWaveOut>(host_);
    device_ = device.get();
    device_->SetRecordGaps(true);
    host_.SetWaveOut(std::move(device));
    Begin(host_);
    openMicros_ = host_.NowMicros();
  }
  void Run(double seconds, double hz) override {
    const std::uint64_t end = host_.NowMicros() + std::uint64_t(seconds * 1e6);
    host_.hold = hz > 0;
    if (hz <= 0) {
      host_.AdvanceTo(end);
      return;
    }
    const double period = 1e6 / hz;
    worstPumpMs = period / 1000;
    double next = double(host_.NowMicros()) + period * phase_;
    while (next < double(end)) {
      host_.AdvanceTo(std::uint64_t(next));
      host_.Pump();
      next += period;
    }
    host_.AdvanceTo(end);
    host_.hold = false;
    host_.Pump();
  }
  double Now() override { return double(host_.NowMicros() - openMicros_) / 1e6; }
  void Watch(std::uint8_t steady) override {
    steady_ = steady;
    watchFrom_ = device_->Recording().size();
  }
  double Heard() override {
    const Bytes& r = device_->Recording();
    for (std::size_t i = watchFrom_; i < r.size(); ++i)
      if (r[i] != steady_) return double(i) / Rate();
    return -1;
  }
  Recording Finish() override {
    Recording out;
    out.rate = Rate();
    End();
    for (std::uint8_t b : device_->Recording()) out.samples.push_back((b - 128) / 128.0);
    return out;
  }

 private:
  PumpedHeadlessHost host_;
  platform::headless::VirtualWaveOut* device_ = nullptr;
  std::uint64_t openMicros_ = 0;
  double phase_;
  std::uint8_t steady_ = 0;
  std::size_t watchFrom_ = 0;
};

class SdlRig final : public Rig {
 public:
  SdlRig() : file_(TempDir() + "mixer_timing_sdl.raw") {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    host_ = std::make_unique<platform::sdl::SdlMixerHost>(TempDir());
    Begin(*host_);
    origin_ = Clock::now();
    device_ = &dynamic_cast<platform::sdl::SdlWaveOut&>(host_->WaveOutDevice());
    device_->SetTap([this](const std::uint8_t* bytes, std::size_t count) {
      if (!watching_.load() || heard_.load() >= 0) return;
      for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] != steady_) {
          heard_ = Now();
          return;
        }
    });
  }
  void Run(double seconds, double hz) override {
    const Clock::time_point end = Clock::now() + std::chrono::microseconds(std::int64_t(seconds * 1e6));
    if (hz <= 0) {
      while (Clock::now() < end) host_->WaitAndDispatch(1);
      return;
    }
    const auto period = std::chrono::microseconds(std::int64_t(1e6 / hz));
    // As a game loop does: pump, then sleep to the next frame.
    Clock::time_point last = Clock::now();
    for (Clock::time_point next = last; next < end; next += period) {
      const Clock::time_point now = Clock::now();
      worstPumpMs = std::max(worstPumpMs, std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
      host_->WaitAndDispatch(0);  // what WaveMixPump(0) does
      std::this_thread::sleep_until(next + period);
    }
  }
  double Now() override { return std::chrono::duration<double>(Clock::now() - origin_).count(); }
  void Watch(std::uint8_t steady) override {
    steady_ = steady;
    heard_ = -1;
    watching_ = true;
  }
  double Heard() override { return heard_.load(); }
  Recording Finish() override {
    device_->SetTap({});
    End();
    host_.reset();
    Recording out;
    out.rate = 44100;
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t i = 0; i + 3 < raw.size(); i += 4) {
      const std::int16_t left = std::int16_t(std::uint8_t(raw[i]) | std::uint8_t(raw[i + 1]) << 8);
      out.samples.push_back(left / 32768.0);
    }
    return out;
  }

 private:
  std::string file_;
  std::unique_ptr<platform::sdl::SdlMixerHost> host_;
  platform::sdl::SdlWaveOut* device_ = nullptr;
  Clock::time_point origin_;
  std::uint8_t steady_ = 0;
  std::atomic<bool> watching_{false};
  std::atomic<double> heard_{-1};
};

std::unique_ptr<Rig> MakeRig(const std::string& device, int run, int runs) {
  if (device == "sdl") return std::make_unique<SdlRig>();
  // Each run pumps at another point of the blocks' period.
  return std::make_unique<ModelRig>((run + 0.37) / runs);
}

void Keep(const Recording& r, const std::string& name) {
  std::string file = TempDir() + "mixer_timing_" + name + ".wav";
  for (char& c : file)
    if (c == ' ' || c == '=') c = '_';
  Bytes data;
  for (double v : r.samples) data.push_back(std::uint8_t(std::clamp(std::lround(128 + v * 128), 0L, 255L)));
  const platform::PcmWaveFormat format{1, 1, std::uint32_t(r.rate), std::uint32_t(r.rate), 1, 8};
  platform::WriteWavFile(file, format, data);
}

std::string Range(const std::vector<double>& values, const char* format) {
  if (values.empty()) return "-";
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  char a[32], b[32];
  std::snprintf(a, sizeof a, format, *lo);
  std::snprintf(b, sizeof b, format, *hi);
  return std::string(a) == b ? a : std::string(a) + " to " + b;
}

std::string Describe(const Setting& s) {
  UseSetting(s);
  platform::headless::HeadlessHost host(TempDir());
  mixer::WaveMixSetHost(&host);
  mixer::MixSession* session = mixer::WaveMixInit();
  std::ostringstream out;
  out << session->format.samplesPerSec << " Hz, " << session->blockCount << " x " << session->blockLength
      << " bytes (" << std::lround(1000.0 * session->blockCount * session->blockLength / session->format.avgBytesPerSec)
      << " ms ahead)";
  mixer::WaveMixEndSession(session);
  mixer::WaveMixSetHost(nullptr);
  return out.str();
}

void GapTable(const std::vector<std::string>& devices, int runs) {
  std::cout << "| device | setting | pumps | gaps per 5 s | longest gap | silent in all | longest between two pumps |\n"
               "|---|---|---|---|---|---|---|\n";
  for (const std::string& device : devices)
    for (bool shipped : {true, false}) {
      const Setting setting = MakeSetting(shipped);
      for (double hz : {30.0, 60.0, 120.0}) {
        std::vector<double> counts, longest, total, worst;
        for (int run = 0; run < runs; ++run) {
          UseSetting(setting);
          std::unique_ptr<Rig> rig = MakeRig(device, run, runs);
          mixer::MixWave* tone = rig->Load(Tone(rig->Rate(), 1));
          rig->Play(0, tone, 0, mixer::kLoopForever);
          rig->Run(5, hz);
          worst.push_back(rig->worstPumpMs);
          mixer::WaveMixClearChannel(rig->session, 0, 0);
          Recording r = rig->Finish();
          const Gaps g = FindGaps(r);
          counts.push_back(g.count);
          longest.push_back(g.longestMs);
          total.push_back(g.totalMs);
        }
        std::cout << "| " << device << " | " << setting.name << " (" << Describe(setting) << ") | " << hz
                  << " Hz | " << Range(counts, "%.0f") << " | " << Range(longest, "%.1f ms") << " | "
                  << Range(total, "%.0f ms") << " | " << Range(worst, "%.0f ms") << " |\n";
      }
    }
}

void StartTable(const std::vector<std::string>& devices, int runs) {
  std::cout << "| device | setting | flags | heard after WaveMixPlay |\n|---|---|---|---|\n";
  struct Case {
    bool shipped;
    int goodWavePos;
    std::uint32_t flags;
  };
  const Case cases[] = {{true, -1, 0},
                        {true, -1, mixer::PLAY_FROMNOW},
                        {true, 0, mixer::PLAY_FROMNOW},
                        {true, 1, mixer::PLAY_FROMNOW},
                        {false, -1, 0},
                        {false, -1, mixer::PLAY_FROMNOW},
                        {false, 0, mixer::PLAY_FROMNOW},
                        {false, 1, mixer::PLAY_FROMNOW}};
  for (const std::string& device : devices)
    for (const Case& c : cases) {
      const Setting setting = MakeSetting(c.shipped, c.goodWavePos);
      UseSetting(setting);
      std::vector<double> delays;
      std::unique_ptr<Rig> rig = MakeRig(device, 0, 1);
      // A steady hum on channel 0; each beep on channel 1 is cleared again
      // before the next, which comes at another point of the blocks' period.
      mixer::MixWave* hum = rig->Load(Bytes(1000, 0x90));
      mixer::MixWave* beep = rig->Load(Bytes(4000, 0xF0));
      rig->Play(0, hum, 0, mixer::kLoopForever);
      rig->Run(0.3, 0);
      for (int i = 0; i < runs; ++i) {
        rig->Run(0.0173 * (i % 7), 0);
        rig->Watch(0x90);
        const double at = rig->Now();
        rig->Play(1, beep, c.flags);
        double heard = -1;
        for (int wait = 0; wait < 200 && (heard = rig->Heard()) < 0; ++wait) rig->Run(0.01, 0);
        if (heard >= 0) delays.push_back((heard - at) * 1000);
        mixer::WaveMixClearChannel(rig->session, 1, 0);
        rig->Run(0.05, 0);
      }
      rig->Finish();
      std::cout << "| " << device << " | " << setting.name << " | "
                << (c.flags ? "PLAY_FROMNOW" : "0") << " | " << Range(delays, "%.1f ms") << " (" << delays.size()
                << " plays) |\n";
    }
}

void FromNowTable(const std::vector<std::string>& devices, int runs) {
  std::cout << "| device | setting | 2 s tone heard for | THD+N | gaps (the device ran dry) |\n|---|---|---|---|---|\n";
  struct Case {
    int goodWavePos;  // -1: not in WAVEMIX.INI
    bool fromNow;
  };
  const Case cases[] = {{-1, false}, {-1, true}, {0, true}, {1, true}};
  for (const std::string& device : devices)
    for (bool shipped : {true, false})
      for (const Case& c : cases) {
        const Setting setting = MakeSetting(shipped, c.goodWavePos);
        std::vector<double> lengths, thd, gaps;
        for (int run = 0; run < runs; ++run) {
          UseSetting(setting);
          std::unique_ptr<Rig> rig = MakeRig(device, run, runs);
          mixer::MixWave* tone = rig->Load(Tone(rig->Rate(), 2));
          mixer::MixWave* quiet = rig->Load(Bytes(rig->Rate() / 4, 0x80));
          rig->Run(0.1, 0);
          rig->Play(0, tone, 0);
          rig->Run(0.9 + 0.0137 * run, 0);
          if (c.fromNow) rig->Play(1, quiet, mixer::PLAY_FROMNOW);
          rig->Run(1.6, 0);
          const Recording r = rig->Finish();
          Keep(r, device + "_" + setting.name + (c.fromNow ? "_fromnow_" : "_alone_") + std::to_string(run + 1));
          lengths.push_back(LengthSeconds(r));
          thd.push_back(ThdN(r));
          gaps.push_back(FindGaps(r).count);
        }
        std::cout << "| " << device << " | " << setting.name << (c.fromNow ? ", PLAY_FROMNOW at 1 s" : ", alone")
                  << " | " << Range(lengths, "%.3f s") << " | " << Range(thd, "%.1f dB") << " | "
                  << Range(gaps, "%.0f") << " |\n";
      }
}

void RatesTable() {
  std::cout << "| SamplesPerSec= | output rate |\n|---|---|\n";
  for (const char* value : {"11", "22", "44", "11025", "22050", "44100", "48", "16", "0"}) {
    Setting s{value, std::string("[default]\nSamplesPerSec=") + value + "\n"};
    UseSetting(s);
    platform::headless::HeadlessHost host(TempDir());
    mixer::WaveMixSetHost(&host);
    mixer::MixSession* session = mixer::WaveMixInit();
    std::cout << "| " << value << " | " << session->format.samplesPerSec << " Hz |\n";
    mixer::WaveMixEndSession(session);
    mixer::WaveMixSetHost(nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  int runs = 3;
  std::vector<std::string> devices{"model", "sdl"};
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--runs") {
      runs = std::max(1, std::atoi(value.c_str()));
    } else if (option == "--device" && (value == "model" || value == "sdl")) {
      devices = {value};
    } else if (option != "--device" || value != "both") {
      std::cerr << "mixer_timing: unknown option " << option << " " << value << "\n";
      return 2;
    }
  }
  // SDL announces its disk driver on every open.
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
  try {
    if (what == "gaps") {
      GapTable(devices, runs);
    } else if (what == "start") {
      StartTable(devices, runs * 4);
    } else if (what == "fromnow") {
      FromNowTable(devices, runs);
    } else if (what == "rates") {
      RatesTable();
    } else {
      std::cerr << "usage: mixer_timing gaps|start|fromnow|rates [--runs N] [--device model|sdl|both]\n";
      return 2;
    }
  } catch (const mixer::EWaveMixError& e) {
    std::cerr << "mixer_timing: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
