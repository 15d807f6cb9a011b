// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "tests/mixer/MixerFixture.h"

#include <algorithm>
#include <memory>

namespace mixer_test {
namespace {

using namespace mixer;

// TwoDevices sets up a stereo Card One and a mono Card Two (name, channels, capability flags,
// failed caps query) behind a stereo mapper, so INI sections can name either card.
class SessionTest : public MixerTest {
 protected:
  void TwoDevices() {
    VirtualWaveOutConfig config;
    config.devices = {{"Card One", 2, 0, false}, {"Card Two", 1, 0, false}};
    config.mapper = {"Mapper", 2, 0, false};
    UseDevices(config);
  }
};

// With no INI, device 0 is used at 11025 Hz mono 8-bit with three 2048-byte blocks. The signature
// appears at both ends of the record, every channel slot holds the closed marker, and 100 play
// requests are free.
TEST_F(SessionTest, NoIniGivesTheBuiltInDefaults) {
  MixSession* s = WaveMixInit();
  ASSERT_EQ(s, currentSession);
  EXPECT_EQ(s->signature, 0x5432);
  EXPECT_EQ(s->signatureTail, 0x5432);
  EXPECT_EQ(s->deviceId, 0);
  EXPECT_STREQ(s->deviceName, "Virtual Wave Out");
  EXPECT_EQ(s->format.formatTag, 1);
  EXPECT_EQ(s->format.channels, 1);
  EXPECT_EQ(s->format.samplesPerSec, 11025u);
  EXPECT_EQ(s->format.avgBytesPerSec, 11025u);
  EXPECT_EQ(s->format.blockAlign, 1);
  EXPECT_EQ(s->format.bitsPerSample, 8);
  EXPECT_EQ(s->blockCount, 3);
  EXPECT_EQ(s->blockLength, 2048);
  EXPECT_EQ(s->goodWavePos, 0);
  EXPECT_EQ(s->remixRoutine, &RemixBlocks);
  EXPECT_EQ(s->openChannelCount, 0);
  for (MixPlayRequest* entry : s->channel) EXPECT_EQ(entry, ClosedChannel());
  EXPECT_FALSE(s->active);
  EXPECT_EQ(FreeRequestCount(), 100);
}

// One INI text and the session settings it must produce.
struct IniCase {
  const char* ini;
  int deviceId;
  const char* deviceName;
  int blockCount;
  int blockLength;
  unsigned rate;
  int goodWavePos;
  bool defer;
};

TEST_F(SessionTest, IniSettingsAreClampedAndChosenPerDevice) {
  // Worked cases: WaveOutDevice 5 is out of range and, like -1, selects the mapper (-1).
  // WaveBlocks 9 becomes 6 and 1 becomes 2. WaveBlockLen 100 becomes 512 and 5000 becomes 4096.
  // 1030 is kept from a card section but becomes 1028 from [default]. SamplesPerSec 22 and 44
  // select 22050 and 44100 Hz with 4096-byte blocks, while 16 leaves 11025. GoodWavePos 257 gives
  // 1. Remix=2 selects DeferToMixPosition unless the card's section says Remix=1.
  const IniCase cases[] = {
      {"[general]\nWaveOutDevice=5\n", -1, "Mapper", 3, 2048, 11025, 0, false},
      {"[general]\nWaveOutDevice=-1\n", -1, "Mapper", 3, 2048, 11025, 0, false},
      {"[general]\nWaveOutDevice=1\n[Card Two]\nWaveBlocks=9\n", 1, "Card Two", 6, 2048, 11025, 0, false},
      {"[default]\nWaveBlocks=1\n", 0, "Card One", 2, 2048, 11025, 0, false},
      {"[Card One]\nWaveBlockLen=100\n", 0, "Card One", 3, 512, 11025, 0, false},
      {"[Card One]\nWaveBlockLen=5000\n", 0, "Card One", 3, 4096, 11025, 0, false},
      {"[Card One]\nWaveBlockLen=1030\n", 0, "Card One", 3, 1030, 11025, 0, false},
      {"[default]\nWaveBlockLen=1030\n", 0, "Card One", 3, 1028, 11025, 0, false},
      {"[default]\nWaveBlockLen=1030\n[Card One]\nWaveBlockLen=600\n", 0, "Card One", 3, 600, 11025, 0, false},
      {"[Card One]\nSamplesPerSec=22\n", 0, "Card One", 3, 4096, 22050, 0, false},
      {"[default]\nSamplesPerSec=44\n", 0, "Card One", 3, 4096, 44100, 0, false},
      {"[Card One]\nSamplesPerSec=16\n", 0, "Card One", 3, 2048, 11025, 0, false},
      {"[Card One]\nGoodWavePos=257\n", 0, "Card One", 3, 2048, 11025, 1, false},
      {"[default]\nGoodWavePos=2\n", 0, "Card One", 3, 2048, 11025, 2, false},
      {"[default]\nRemix=2\n", 0, "Card One", 3, 2048, 11025, 0, true},
      {"[default]\nRemix=2\n[Card One]\nRemix=1\n", 0, "Card One", 3, 2048, 11025, 0, false},
  };
  // Each pass rebuilds the devices and INI, then ends its session, because a second WaveMixInit is
  // refused while one is live.
  for (const IniCase& c : cases) {
    SCOPED_TRACE(c.ini);
    TwoDevices();
    WriteIni(c.ini);
    MixSession* s = WaveMixInit();
    EXPECT_EQ(s->deviceId, c.deviceId);
    EXPECT_STREQ(s->deviceName, c.deviceName);
    EXPECT_EQ(s->blockCount, c.blockCount);
    EXPECT_EQ(s->blockLength, c.blockLength);
    EXPECT_EQ(s->format.samplesPerSec, c.rate);
    EXPECT_EQ(s->format.avgBytesPerSec, c.rate);
    EXPECT_EQ(s->goodWavePos, c.goodWavePos);
    EXPECT_EQ(s->remixRoutine, c.defer ? &DeferToMixPosition : &RemixBlocks);
    WaveMixEndSession(s);
  }
}

// A device that counts its position exactly is asked for it unless the file
// names a method, in either section; any value named counts as written.
TEST_F(SessionTest, ExactDeviceGivesThePositionUnlessTheIniNamesAMethod) {
  const struct {
    const char* ini;
    int goodWavePos;
  } cases[] = {
      {"", 1},
      {"[default]\nSamplesPerSec=44\n", 1},
      {"[default]\nGoodWavePos=0\n", 0},
      {"[Card One]\nGoodWavePos=0\n", 0},
      {"[Card One]\nGoodWavePos=1\n", 1},
      {"[default]\nGoodWavePos=2\n", 2},
      {"[Card Two]\nGoodWavePos=0\n", 1},
  };
  // The [Card Two] case keeps 1 because the session runs on Card One, whose sections name no
  // method.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    VirtualWaveOutConfig config;
    config.devices = {{"Card One", 2, 0, false}, {"Card Two", 1, 0, false}};
    config.exactPosition = true;
    UseDevices(config);
    WriteIni(c.ini);
    MixSession* s = WaveMixInit();
    EXPECT_EQ(s->goodWavePos, c.goodWavePos);
    WaveMixEndSession(s);
  }
}

// Both files are written, and the session takes 5 from the file named by WAVEMIX_INI rather than 4
// from WriteIni's file. The variable is cleared right after init, once the settings have been
// read, so later tests do not see it.
TEST_F(SessionTest, WavemixIniVariableNamesTheFile) {
  const std::string path = WriteFile("elsewhere.ini", Bytes{});
  std::ofstream(path) << "[default]\nWaveBlocks=5\n";
  WriteIni("[default]\nWaveBlocks=4\n");
  setenv("WAVEMIX_INI", path.c_str(), 1);
  MixSession* s = WaveMixInit();
  unsetenv("WAVEMIX_INI");
  EXPECT_EQ(s->blockCount, 5);
}

struct ConfigCase {
  MixConfig config;
  std::uint16_t deviceChannels;
  std::uint16_t channels;
  std::uint32_t rate;
};

TEST_F(SessionTest, ConfigRecordAsksForStereoAndRate) {
  // The MixConfig fields are size, flags, channels and rate in kHz. avgBytesPerSec is rate ×
  // channels, for example 44100 × 2 = 88200. A rate of 48 is not accepted and leaves 11025.
  const ConfigCase cases[] = {
      {{10, CONFIG_CHANNELS, 2, 0}, 2, 2, 11025},
      {{10, CONFIG_CHANNELS, 2, 0}, 1, 1, 11025},  // a mono device stays mono, no error
      {{10, 0, 2, 44}, 2, 1, 11025},  // flags say which fields count
      {{10, CONFIG_SAMPLINGRATE, 1, 22}, 2, 1, 22050},
      {{10, CONFIG_SAMPLINGRATE | CONFIG_CHANNELS, 2, 44}, 2, 2, 44100},
      {{10, CONFIG_SAMPLINGRATE, 1, 48}, 2, 1, 11025},
      {{12, CONFIG_SAMPLINGRATE | CONFIG_CHANNELS, 2, 44}, 2, 1, 11025},  // wrong size: ignored entirely
  };
  for (const ConfigCase& c : cases) {
    VirtualWaveOutConfig devices;
    devices.devices[0].channels = c.deviceChannels;
    UseDevices(devices);
    MixSession* s = WaveMixInitWithConfig(&c.config);
    EXPECT_EQ(s->format.channels, c.channels);
    EXPECT_EQ(s->format.blockAlign, c.channels);
    EXPECT_EQ(s->format.samplesPerSec, c.rate);
    EXPECT_EQ(s->format.avgBytesPerSec, c.rate * c.channels);
    WaveMixEndSession(s);
  }
  // A null config gives the same mono default as WaveMixInit.
  EXPECT_EQ(WaveMixInitWithConfig(nullptr)->format.channels, 1);
}

TEST_F(SessionTest, UnsuitableDevicesAreRefusedAndLeaveNoSession) {
  VirtualWaveOutConfig config;
  config.devices = {{"Blocking Card With A Very Long Product Name", 2, platform::mm::kCapsSync, false}};
  UseDevices(config);
  // The message holds only the first 31 characters of the name, "Blocking Card With A Very Long ",
  // so two spaces come before "is".
  EXPECT_EQ(ErrorOf([] { WaveMixInit(); }),
            "Blocking Card With A Very Long  is a syncronous (blocking) wave output device.  This will not permit "
            "audio to play while other applications are running");
  EXPECT_EQ(currentSession, nullptr);

  config.devices = {{"Old Card", 2, 0, false}};
  UseDevices(config);
  // The [not compatible] key is the card name in lower case and still matches "Old Card".
  WriteIni("[not compatible]\nold card=1\n");
  EXPECT_EQ(ErrorOf([] { WaveMixInit(); }), "Old Card is not compatible with the realtime wavemixer");
  EXPECT_EQ(currentSession, nullptr);

  UseDevices(VirtualWaveOutConfig{{}, {}});
  EXPECT_EQ(ErrorOf([] { WaveMixInit(); }), "No wave output devices available");
  EXPECT_EQ(currentSession, nullptr);
}

// When the caps query fails, the session uses the name "Unknown Device" and stays mono although
// stereo was asked for. An INI section under that name still applies.
TEST_F(SessionTest, FailedCapsQueryGivesUnknownDeviceMono) {
  VirtualWaveOutConfig config;
  config.devices = {{"Hidden", 2, 0, true}};
  UseDevices(config);
  WriteIni("[Unknown Device]\nWaveBlocks=4\n");
  const MixConfig stereo{10, CONFIG_CHANNELS, 2, 0};
  MixSession* s = WaveMixInitWithConfig(&stereo);
  EXPECT_STREQ(s->deviceName, "Unknown Device");
  EXPECT_EQ(s->format.channels, 1);
  EXPECT_EQ(s->blockCount, 4);
}

TEST_F(SessionTest, OneSessionAtATimeAndStaleHandlesAreRefused) {
  MixSession* s = WaveMixInit();
  WaveMixOpenChannels(s, 2, CHANNELS_ONE);
  // The refused second init changes nothing: CHANNELS_ONE opened only channel 2, whose slot now
  // holds nullptr instead of the closed marker.
  EXPECT_EQ(ErrorOf([] { WaveMixInit(); }), "Session already initialized");
  EXPECT_EQ(currentSession, s);
  EXPECT_EQ(s->openChannelCount, 1);
  EXPECT_EQ(s->channel[2], nullptr);

  WaveMixEndSession(s);
  EXPECT_EQ(currentSession, nullptr);
  // The ended session's pointer and nullptr get the same refusal. The fresh session starts with
  // every channel closed again.
  EXPECT_EQ(ErrorOf([&] { WaveMixEndSession(s); }), "Invalid Session handle");
  EXPECT_EQ(ErrorOf([] { WaveMixEndSession(nullptr); }), "Invalid Session handle");
  MixSession* fresh = WaveMixInit();
  EXPECT_EQ(fresh->openChannelCount, 0);
  EXPECT_EQ(fresh->channel[2], ClosedChannel());
}

// A pointer that never was a session is refused by comparison, not read
// through: an unmapped address, and a record that looks like a live one.
TEST_F(SessionTest, ForeignPointersAreInvalidHandlesWithoutBeingRead) {
  MixSession* live = WaveMixInit();
  MixSession* unmapped = reinterpret_cast<MixSession*>(std::uintptr_t{0x1234});
  // The lookalike copies every field of the live record, signatures included, so field contents
  // alone cannot tell it apart from the live session.
  auto lookalike = std::make_unique<MixSession>(*live);
  for (MixSession* wrong : {unmapped, lookalike.get()}) {
    EXPECT_EQ(ErrorOf([&] { WaveMixActivate(wrong, 1); }), "Invalid Session handle");
    EXPECT_EQ(ErrorOf([&] { WaveMixOpenChannels(wrong, 0, CHANNELS_ALL); }), "Invalid Session handle");
    EXPECT_EQ(ErrorOf([&] { WaveMixEndSession(wrong); }), "Invalid Session handle");
    MixPlayParams params{24, wrong, 0, nullptr, 0, 0, 0};
    EXPECT_EQ(ErrorOf([&] { WaveMixPlay(&params); }), "Invalid Session handle");
  }
  EXPECT_EQ(currentSession, live);
}

// Each call that needs the host fails with noHost. The failed activation leaves deviceOwner null
// and the session inactive.
TEST_F(SessionTest, WithoutAHostTheCallsThatNeedOneAreMixerErrors) {
  const std::string noHost = "The mixer has no host: call WaveMixSetHost before using it";
  WaveMixSetHost(nullptr);
  EXPECT_EQ(ErrorOf([] { WaveMixInit(); }), noHost);
  EXPECT_EQ(currentSession, nullptr);

  WaveMixSetHost(host_.get());
  MixSession* s = WaveMixInit();
  const Bytes image = Wav({}, Bytes(600, 0x90));
  WaveMixSetHost(nullptr);
  EXPECT_EQ(ErrorOf([&] { LoadMemory(image); }), noHost);
  EXPECT_EQ(ErrorOf([&] { WaveMixActivate(s, 1); }), noHost);
  EXPECT_EQ(deviceOwner, nullptr);
  EXPECT_EQ(s->active, 0);

  // Nothing was left half done: with the host back the session carries on.
  WaveMixSetHost(host_.get());
  WaveMixActivate(s, 1);
  WaveMixOpenChannels(s, 0, CHANNELS_ONE);
  Play(0, Wave(Bytes(600, 0x90)));
  // 200 ms of virtual time is more than the 600 bytes need: about 54 ms at 11025 bytes a second.
  host_->AdvanceMs(200);
  EXPECT_NE(std::find(Heard().begin(), Heard().end(), 0x90), Heard().end());
}

}  // namespace
}  // namespace mixer_test
