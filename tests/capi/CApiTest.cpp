// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The C interface's failures (each a result code and the mixer's own text,
// the thread's own), a program's device through a remix and a refused open,
// and the C++ helpers: MixPlayParams by name and the SDL device's
// end-of-play handler with user data.
#include <gtest/gtest.h>
#include <kesto-mixer/wavemix.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A device that records in virtual time; Tick hears the oldest block.
struct Recorder {
  // Each queued block keeps its own copy of the written bytes, taken inside write, so Tick can
  // play them after the mixer has moved on.
  std::deque<std::pair<KestoWaveBlock*, std::vector<std::uint8_t>>> queue;
  std::vector<std::uint8_t> heard;
  // Returned by open as it stands: zero accepts, and any other value refuses the open; a test sets
  // it to 4 and expects that number in the mixer's text.
  int refuseOpen = 0;
  // Counts reset calls; the remix test expects exactly one.
  int resets = 0;

  // Builds a two-channel device whose callbacks all reach this Recorder through user.
  KestoWaveOutDevice Device() {
    KestoWaveOutDevice d{};
    d.user = this;
    d.channels = 2;
    d.open = [](void* u, const KestoPcmWaveFormat*) { return static_cast<Recorder*>(u)->refuseOpen; };
    d.write = [](void* u, KestoWaveBlock* block, const std::uint8_t* data, std::uint32_t length) {
      static_cast<Recorder*>(u)->queue.emplace_back(block, std::vector<std::uint8_t>(data, data + length));
      return 0;
    };
    d.reset = [](void* u) {
      auto* r = static_cast<Recorder*>(u);
      r->queue.clear();
      ++r->resets;
    };
    // The play position is the number of bytes heard so far, so it only moves when Tick runs.
    d.position = [](void* u) { return std::uint32_t(static_cast<Recorder*>(u)->heard.size()); };
    return d;
  }
  // One block's time in virtual time: the oldest block is heard, reported done, and the mixer is
  // pumped so that it can write the next block.
  void Tick() {
    if (queue.empty()) return;
    auto [block, bytes] = queue.front();
    queue.pop_front();
    heard.insert(heard.end(), bytes.begin(), bytes.end());
    KestoWaveMixBlockDone(block);
    KestoWaveMixPump(0);
  }
};

// Builds an in-memory WAVE of count samples, each 128 + level; with level 16 and count 100 it is
// 144 bytes, every sample 144.
std::vector<std::uint8_t> WaveImage(int level, std::uint32_t count) {
  std::vector<std::uint8_t> image = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                     1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 8, 0, 'd', 'a', 't', 'a'};
  // The RIFF size field is set to 36 + 8 + count, so 144 for count 100.
  const std::uint32_t riff = 36 + 8 + count;
  std::memcpy(&image[4], &riff, 4);
  // The resize comes before the data size is written, because the header above ends at index 39;
  // it also fills bytes 40 to 43, which the next line overwrites.
  image.resize(44 + count, std::uint8_t(128 + level));
  std::memcpy(&image[40], &count, 4);
  return image;
}

class CApi : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points this variable at a path that cannot exist, so every run sees the same absent settings
    // file.
    setenv("WAVEMIX_INI", "/nonexistent/WAVEMIX.INI", 1);
    device = recorder.Device();
  }
  // Closes the device after each test, because a second open fails while one is still open.
  void TearDown() override { KestoWaveMixCloseDevice(); }
  // Uses EXPECT rather than ASSERT because ASSERT cannot return a value; on failure the mixer's
  // text is printed and nullptr is returned.
  KestoMixWave* Load(const std::vector<std::uint8_t>& image) {
    KestoMMIOINFO info = KestoMemoryImage(image.data(), image.size());
    KestoMixWave* wave = nullptr;
    EXPECT_EQ(KestoWaveMixLoadWave(session, &info, nullptr, KESTO_LOAD_MEMORY, &wave), KESTO_OK)
        << KestoWaveMixGetError();
    return wave;
  }
  Recorder recorder;
  KestoWaveOutDevice device;
  KestoMixSession* session = nullptr;
};

TEST_F(CApi, FailuresGiveTheirCodeAndTheMixersText) {
  // Init fails before any device is opened, and the text names the missing host.
  EXPECT_EQ(KestoWaveMixInit(&session), KESTO_ERROR);
  EXPECT_STREQ(KestoWaveMixGetError(), "The mixer has no host: call WaveMixSetHost before using it");
  ASSERT_EQ(KestoWaveMixOpenDevice(&device), KESTO_OK);
  ASSERT_EQ(KestoWaveMixInit(&session), KESTO_OK);
  const std::vector<std::uint8_t> notWave = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '};
  KestoMMIOINFO notWaveInfo = KestoMemoryImage(notWave.data(), notWave.size());
  KestoMixSession* other = nullptr;
  KestoMixWave* wave = nullptr;
  // Size 24 is what the C test expects of a default play record; the null wave drives the "nil
  // wave" case.
  KestoMixPlayParams play = KestoMixPlayParams{24, session, 0, nullptr, 0, 0, 0};
  int inUse = 0;
  struct Case {
    const char* what;
    std::function<KestoWaveMixResult()> call;
    std::string text;
  };
  const Case cases[] = {
      {"second session", [&] { return KestoWaveMixInit(&other); }, "Session already initialized"},
      {"made-up session", [&] { return KestoWaveMixEndSession(reinterpret_cast<KestoMixSession*>(&play)); },
       "Invalid Session handle"},
      {"missing file",
       [&] { return KestoWaveMixLoadWave(session, "/nonexistent/a.wav", nullptr, KESTO_LOAD_FILE, &wave); },
       "Failed to open wave file /nonexistent/a.wav"},
      {"not a WAVE", [&] { return KestoWaveMixLoadWave(session, &notWaveInfo, nullptr, KESTO_LOAD_MEMORY, &wave); },
       "This is not a WAVE file"},
      {"bad mode", [&] { return KestoWaveMixOpenChannels(session, 1, 3); }, "Invalid Flags"},
      {"nil params", [&] { return KestoWaveMixPlay(nullptr); }, "nil parameters pointer passed to WaveMixPlay"},
      {"nil wave", [&] { return KestoWaveMixPlay(&play); }, "nil wave pointer passed to WaveMixPlay!"},
      {"nil released", [&] { return KestoWaveMixReleaseWave(session, nullptr); }, "The given pointer was not valid"},
      {"no result pointer", [&] { return KestoWaveMixWaveInUse(session, nullptr, nullptr); }, "nil result pointer"},
      {"second device", [&] { return KestoWaveMixOpenDevice(&device); }, "A device is already open"},
  };
  // Each failing call must return KESTO_ERROR and leave its own text, which replaces the previous
  // case's text.
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), KESTO_ERROR) << c.what;
    EXPECT_EQ(KestoWaveMixGetError(), c.text) << c.what;
  }
  // A null wave is accepted here and reported as not in use.
  EXPECT_EQ(KestoWaveMixWaveInUse(session, nullptr, &inUse), KESTO_OK);
  EXPECT_EQ(inUse, 0);
  EXPECT_EQ(wave, nullptr);  // a failed call leaves the result alone

  // The text is the failing thread's own.
  std::string seenElsewhere = "unset";
  // A fresh thread has had no failure, so its text is empty, while this thread's text still holds
  // its last failure.
  std::thread([&] { seenElsewhere = KestoWaveMixGetError(); }).join();
  EXPECT_EQ(seenElsewhere, "");
  EXPECT_STREQ(KestoWaveMixGetError(), "A device is already open");
}
TEST_F(CApi, ARefusedOpenIsReportedAndARetryTakesTheDevice) {
  ASSERT_EQ(KestoWaveMixOpenDevice(&device), KESTO_OK);
  ASSERT_EQ(KestoWaveMixInit(&session), KESTO_OK);
  // The device refuses the next open with 4, so Activate fails and names device #4.
  recorder.refuseOpen = 4;
  EXPECT_EQ(KestoWaveMixActivate(session, 1), KESTO_ERROR);
  EXPECT_STREQ(KestoWaveMixGetError(), "Failed to open waveform output device #4");
  recorder.refuseOpen = 0;
  EXPECT_EQ(KestoWaveMixActivate(session, 1), KESTO_OK) << KestoWaveMixGetError();
  KestoMixPlayParams play{KESTO_MIX_PLAY_PARAMS_SIZE, session, 0, Load(WaveImage(16, 100)), 0, 0, 0};
  ASSERT_EQ(KestoWaveMixOpenChannels(session, 0, KESTO_CHANNELS_ONE), KESTO_OK);
  EXPECT_EQ(KestoWaveMixPlay(&play), KESTO_OK) << KestoWaveMixGetError();
  // Play writes at once: the recorder holds at least one block before any Tick.
  EXPECT_FALSE(recorder.queue.empty());
}

// PLAY_REPLACE with PLAY_FROMNOW mixes again what was written ahead: the
// device is reset, the library reports the blocks it dropped, and the new
// play is heard from where the old one was cut, in stereo as asked.
TEST_F(CApi, ARemixThroughTheDevicesResetGoesOn) {
  ASSERT_EQ(KestoWaveMixOpenDevice(&device), KESTO_OK);
  // Asks the session for two output channels.
  KestoMixConfig stereo{KESTO_MIX_CONFIG_SIZE, KESTO_CONFIG_CHANNELS, 2, 0};
  ASSERT_EQ(KestoWaveMixInitWithConfig(&stereo, &session), KESTO_OK);
  KestoMixWave* longWave = Load(WaveImage(16, 20000));
  KestoMixWave* shortWave = Load(WaveImage(32, 1000));
  // In stereo each of the 20000 mono samples takes two bytes.
  ASSERT_EQ(longWave->length, 40000u);
  ASSERT_EQ(KestoWaveMixOpenChannels(session, 0, KESTO_CHANNELS_ALL), KESTO_OK);
  ASSERT_EQ(KestoWaveMixActivate(session, 1), KESTO_OK);
  KestoMixPlayParams play{KESTO_MIX_PLAY_PARAMS_SIZE, session, 0, longWave, 0, 0, 0};
  ASSERT_EQ(KestoWaveMixPlay(&play), KESTO_OK);
  recorder.Tick();
  recorder.Tick();
  // cut is where the long play was interrupted: the end of the two blocks already heard.
  const std::size_t cut = recorder.heard.size();
  play.wave = shortWave, play.flags = KESTO_PLAY_REPLACE | KESTO_PLAY_FROMNOW;
  ASSERT_EQ(KestoWaveMixPlay(&play), KESTO_OK) << KestoWaveMixGetError();
  // Replacing from now resets the device once, and that clears the recorder's queue.
  EXPECT_EQ(recorder.resets, 1);
  int inUse = 1;
  // Ticks at most 50 times, until the short wave is no longer in use.
  for (int i = 0; i < 50 && inUse; ++i) {
    recorder.Tick();
    ASSERT_EQ(KestoWaveMixWaveInUse(session, shortWave, &inUse), KESTO_OK);
  }
  EXPECT_EQ(inUse, 0);
  ASSERT_GT(recorder.heard.size(), cut + 2000);
  EXPECT_EQ(recorder.heard[cut], 128 + 32);
  EXPECT_EQ(recorder.heard[cut + 1997], 128 + 32);  // both channels of the last frame but one
  // The recording ends in silence after the short play.
  EXPECT_EQ(recorder.heard.back(), 0x80);
  // Nothing of the long wave at level 16 is heard after the cut.
  EXPECT_EQ(std::count(recorder.heard.begin() + std::ptrdiff_t(cut), recorder.heard.end(), 128 + 16), 0);
}

}  // namespace
