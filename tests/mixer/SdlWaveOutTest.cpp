// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "mixer/Session.h"
#include "mixer/WaveMix.h"
#include "platform/headless/HeadlessHost.h"
#include "mixer/sdl/SdlWaveOut.h"

namespace {

using namespace platform;

// Header addresses from each done message, in arrival order. The list is global because the window
// procedure is a plain function with no context argument.
std::vector<std::intptr_t> finished;

// The window procedure for the probe class. It records lParam, which the test expects to equal the
// finished header's address.
void RecordDone(WindowHandle, std::uint32_t message, std::uintptr_t, std::intptr_t lParam) {
  if (message == mm::kWomDone) finished.push_back(lParam);
}

class SdlWaveOutTest : public ::testing::Test {
 protected:
  // Clears the variables each test may set, so the next SdlWaveOut picks its own driver and output
  // file and the mixer reads its own INI.
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("WAVEMIX_INI");
  }
  headless::HeadlessHost host_{"/tmp"};
};

TEST_F(SdlWaveOutTest, DummyDriverPlaysBlocksAndReportsEachOnTheLoopsThread) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  sdl::SdlWaveOut device(host_);
  ASSERT_GE(device.GetNumDevs(), 1u);
  WaveOutCaps caps{};
  ASSERT_EQ(device.GetDevCaps(0, &caps), mm::kNoError);
  EXPECT_EQ(caps.channels, 2);

  host_.RegisterWindowClass("SdlProbe", RecordDone, nullptr);
  const WindowHandle window = host_.CreateHiddenWindow("SdlProbe");
  WaveOutHandle handle = 0;
  // PCM, mono, 11025 Hz, 8-bit: one byte per sample, so byte counts equal sample counts and 11025
  // bytes last one second.
  const PcmWaveFormat format{1, 1, 11025, 11025, 1, 8};
  ASSERT_EQ(device.Open(&handle, 0, format, window), mm::kNoError);
  EXPECT_GT(device.MixRate(), 0);
  // 1102 + 551 = 1653 bytes, about 150 ms at 11025 bytes a second. The two fill values tell the
  // blocks apart.
  std::vector<std::uint8_t> bytes[2] = {std::vector<std::uint8_t>(1102, 0xA0), std::vector<std::uint8_t>(551, 0x60)};
  WaveHeader headers[2];
  finished.clear();
  for (int i = 0; i < 2; ++i) {
    headers[i].data = bytes[i].data();
    headers[i].bufferLength = std::uint32_t(bytes[i].size());
    ASSERT_EQ(device.PrepareHeader(handle, &headers[i]), mm::kNoError);
    ASSERT_EQ(device.Write(handle, &headers[i]), mm::kNoError);
  }
  // Done messages are posted to the host and reach RecordDone only through DispatchPosted on this
  // thread. The loop therefore polls, and gives up after 5 seconds instead of hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (finished.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    host_.DispatchPosted();
  }
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[0], reinterpret_cast<std::intptr_t>(&headers[0]));
  EXPECT_TRUE(headers[1].flags & mm::kHeaderDone);
  std::uint32_t position = 0;
  device.GetPositionBytes(handle, &position);
  // With both blocks done, the position may fall up to 153 bytes short of the 1653 written, but
  // may never exceed it.
  EXPECT_GE(position, 1500u);
  EXPECT_LE(position, 1653u);
  // After Reset the byte count starts again from zero.
  EXPECT_EQ(device.Reset(handle), mm::kNoError);
  device.GetPositionBytes(handle, &position);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(device.UnprepareHeader(handle, &headers[0]), mm::kNoError);
  EXPECT_EQ(device.Close(handle), mm::kNoError);
}

// A driver name SDL does not know leaves zero devices, so opening both device 0 and the mapper id
// must fail. Window 0 is passed because no message is expected.
TEST_F(SdlWaveOutTest, NoAudioDriverMeansNoDevicesAndAFailedOpen) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  sdl::SdlWaveOut device(host_);
  EXPECT_EQ(device.GetNumDevs(), 0u);
  WaveOutHandle handle = 0;
  EXPECT_NE(device.Open(&handle, 0, PcmWaveFormat{1, 1, 11025, 11025, 1, 8}, 0), mm::kNoError);
  EXPECT_NE(device.Open(&handle, mm::kWaveMapper, PcmWaveFormat{1, 1, 11025, 11025, 1, 8}, 0), mm::kNoError);
}

// Builds a WAV image with a 44-byte header. The RIFF size is 36 + data size: 4 for "WAVE", 24 for
// the fmt chunk and 8 for the data chunk header.
std::vector<std::uint8_t> WavImage(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out;
  auto put = [&](std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
  };
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put(std::uint32_t(36 + data.size()), 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // The fmt fields are tag 1, 1 channel, 11025 Hz, 11025 bytes/s, align 1 and 8 bits. Width is
  // chosen by value: 16 and 11025 get 4 bytes, the rest 2. This works only because no 2-byte field
  // equals 16 or 11025.
  for (const std::uint32_t v : {16u, 1u, 1u, 11025u, 11025u, 1u, 8u}) put(v, v == 16 || v == 11025 ? 4 : 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put(std::uint32_t(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// At 11025 Hz SDL resamples the blocks, and its stream holds some 50 ms of
// them: a position that counted what went in less what waits to come out
// put the remix of a PLAY_FROMNOW ahead of what was heard, and a steady 2 s
// tone came out 52 ms short. Counted from what the callback takes, the tone
// keeps its length across the remix (SDL's tail costs it about 3 ms).
TEST_F(SdlWaveOutTest, ToneKeepsItsLengthAcrossAPlayFromNow) {
  const std::string file = ::testing::TempDir() + "sdl_fromnow.raw";
  // The disk driver writes the mixed output to SDL_DISKAUDIOFILE, which the test reads back
  // afterwards.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  // The INI path does not exist, so the session takes its built-in defaults plus what the device
  // reports.
  setenv("WAVEMIX_INI", "/nonexistent/WAVEMIX.INI", 1);
  host_.SetWaveOut(std::make_unique<sdl::SdlWaveOut>(host_));
  mixer::WaveMixSetHost(&host_);
  mixer::MixSession* session = mixer::WaveMixInit();
  EXPECT_EQ(session->goodWavePos, 1);  // the device counts exactly
  mixer::WaveMixActivate(session, 1);
  mixer::WaveMixOpenChannels(session, 2, mixer::CHANNELS_FIRST);

  // 22050 bytes is 2 s at 11025 Hz. 2756 bytes of 0x80, the midpoint of unsigned 8-bit, is about
  // 250 ms of silence.
  std::vector<std::uint8_t> tone(22050), quiet(2756, 0x80);
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = std::uint8_t(std::lround(128 + 100 * std::sin(2 * M_PI * 441 * double(i) / 11025 + M_PI / 4)));
  const std::vector<std::uint8_t> toneImage = WavImage(tone), quietImage = WavImage(quiet);
  mixer::MMIOINFO toneInfo = mixer::MemoryImage(toneImage.data(), toneImage.size());
  mixer::MMIOINFO quietInfo = mixer::MemoryImage(quietImage.data(), quietImage.size());
  mixer::MixWave* toneWave = mixer::WaveMixLoadWave(session, &toneInfo, nullptr, mixer::LOAD_MEMORY);
  mixer::MixWave* quietWave = mixer::WaveMixLoadWave(session, &quietInfo, nullptr, mixer::LOAD_MEMORY);
  // Pumps posted messages for the given wall-clock time, so the device's done messages reach the
  // mixer while it plays.
  auto run = [&](int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      host_.DispatchPosted();
    }
  };
  mixer::MixPlayParams play{24, session, 0, toneWave, 0, 0, 0};
  mixer::WaveMixPlay(&play);
  run(1000);
  // One second in, the silent wave starts on the other open channel with PLAY_FROMNOW, which makes
  // the mixer rebuild its queued blocks from the current position.
  play = {24, session, 1, quietWave, 0, mixer::PLAY_FROMNOW, 0};
  mixer::WaveMixPlay(&play);
  run(1400);
  // Waves, session, host link and device are released in that order before the disk file is read.
  mixer::WaveMixReleaseWave(session, toneWave);
  mixer::WaveMixReleaseWave(session, quietWave);
  mixer::WaveMixEndSession(session);
  mixer::WaveMixSetHost(nullptr);
  host_.SetWaveOut(nullptr);

  // 16-bit stereo at 44100 Hz: the left channel's sounding span, less any
  // silence of 1 ms or more inside it (the device ran dry: a slow machine).
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int> left;
  // Steps 4 bytes per frame and takes the first two as the left channel's little-endian sample.
  for (std::size_t i = 0; i + 3 < raw.size(); i += 4)
    left.push_back(std::int16_t(std::uint8_t(raw[i]) | std::uint8_t(raw[i + 1]) << 8));
  long first = -1, last = -1, silent = 0, gap = 0;
  for (long i = 0; i < long(left.size()); ++i)
    if (std::abs(left[std::size_t(i)]) > 256) {
      if (first < 0) first = i;
      last = i;
    }
  ASSERT_GE(first, 0);
  for (long i = first; i <= last + 1; ++i) {
    if (i <= last && std::abs(left[std::size_t(i)]) <= 256) {
      ++gap;
      continue;
    }
    // Only quiet runs of 44 samples or more (1 ms at 44100 Hz) count as silence. Shorter ones are
    // the tone's own zero crossings.
    if (gap >= 44) silent += gap;
    gap = 0;
  }
  // A span of 88200 samples with no gap gives exactly 2.0 s. The 0.008 tolerance is about 353
  // samples.
  EXPECT_NEAR(double(last - first + 1 - silent) / 44100, 2.0, 0.008);
}

}  // namespace
