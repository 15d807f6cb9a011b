// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "tests/mixer/MixerFixture.h"

namespace mixer_test {
namespace {

using namespace mixer;

// Empty, so each test starts from the fixture's fresh host, virtual device and emptied folder.
class ChannelsTest : public MixerTest {};

// Bit i is set when channel i is anything but ClosedChannel(), so an open channel with an empty
// queue (nullptr) still counts. For example, channels 0, 1 and 2 open give 0x07.
std::uint8_t OpenMask(const MixSession* s) {
  std::uint8_t mask = 0;
  for (int i = 0; i < 8; ++i)
    if (s->channel[i] != ClosedChannel()) mask |= std::uint8_t(1 << i);
  return mask;
}

TEST_F(ChannelsTest, OpeningChannels) {
  MixSession* s = WaveMixInit();
  WaveMixOpenChannels(s, 2, CHANNELS_ONE);
  WaveMixOpenChannels(s, 5, CHANNELS_ONE);
  // CHANNELS_ALL opens the six channels still closed and does not refuse because 2 and 5 are
  // already open, so all eight end up open.
  WaveMixOpenChannels(s, 0, CHANNELS_ALL);
  EXPECT_EQ(s->openChannelCount, 8);
  EXPECT_EQ(OpenMask(s), 0xFF);
  WaveMixShutChannels(s, 0, CLEAR_ALL);
  EXPECT_EQ(s->openChannelCount, 0);
  // CHANNELS_FIRST takes a count, not a channel number: 3 opens channels 0 to 2.
  WaveMixOpenChannels(s, 3, CHANNELS_FIRST);
  EXPECT_EQ(OpenMask(s), 0x07);
  EXPECT_EQ(s->openChannelCount, 3);

  struct Case {
    std::int32_t channelOrCount, mode;
    const char* message;
  };
  // Each case is refused with its own message: modes 3 and -1, channels outside 0 to 7, counts 0
  // and 9 for CHANNELS_FIRST, and reopening channel 1, which CHANNELS_FIRST opened above.
  const Case refused[] = {
      {0, 3, "Invalid Flags"},
      {0, -1, "Invalid flag"},
      {8, CHANNELS_ONE, "Invalid channel number"},
      {-1, CHANNELS_ONE, "Invalid channel number"},
      {0, CHANNELS_FIRST, "Invalid number of channels"},
      {9, CHANNELS_FIRST, "Invalid number of channels"},
      {1, CHANNELS_ONE, "The channel has already been opened"},
  };
  for (const Case& c : refused)
    EXPECT_EQ(ErrorOf([&] { WaveMixOpenChannels(s, c.channelOrCount, c.mode); }), c.message) << c.mode;
  // None of the refused calls opened anything.
  EXPECT_EQ(s->openChannelCount, 3);
  EXPECT_EQ(ErrorOf([] { WaveMixOpenChannels(nullptr, 0, CHANNELS_ALL); }), "Invalid Session handle");
}

TEST_F(ChannelsTest, ShuttingAndClearing) {
  MixSession* s = Active(0x0B);
  MixWave* w = Constant(100, 0x90);
  Play(3, w);
  Play(3, w);
  // Active(0x0B) opened channels 0, 1 and 3, so channel 2 is closed, while 8 and -1 are out of
  // range for both calls.
  EXPECT_EQ(ErrorOf([&] { WaveMixShutChannels(s, 2, 0); }), "The specified channel was not open");
  EXPECT_EQ(ErrorOf([&] { WaveMixClearChannel(s, 2, 0); }), "The specified channel was not open");
  EXPECT_EQ(ErrorOf([&] { WaveMixClearChannel(s, 8, 0); }), "Invalid channel number");
  EXPECT_EQ(ErrorOf([&] { WaveMixShutChannels(s, -1, 0); }), "Invalid channel number");

  // Clearing leaves channel 3 open but empty, and both queued plays go back to the pool; 100 free
  // requests shows nothing is held.
  WaveMixClearChannel(s, 3, CLEAR_NOREMIX);
  EXPECT_EQ(s->channel[3], nullptr);
  EXPECT_EQ(FreeRequestCount(), 100);
  Play(1, w);
  WaveMixShutChannels(s, 0, CLEAR_ALL);  // closed ones are passed over
  EXPECT_EQ(OpenMask(s), 0);
  EXPECT_EQ(s->openChannelCount, 0);
  EXPECT_EQ(FreeRequestCount(), 100);
}

TEST_F(ChannelsTest, PlayIsRefusedWithItsMessages) {
  MixSession* s = WaveMixInit();
  MixWave* w = Constant(10, 1);
  MixPlayParams params = Params(0, w);
  // The checks run in this order: parameters, session, wave, activation, then whether any channel
  // is open.
  EXPECT_EQ(ErrorOf([] { WaveMixPlay(nullptr); }), "nil parameters pointer passed to WaveMixPlay");
  params.session = nullptr;
  EXPECT_EQ(ErrorOf([&] { WaveMixPlay(&params); }), "Invalid Session handle");
  params = Params(0, nullptr);
  EXPECT_EQ(ErrorOf([&] { WaveMixPlay(&params); }), "nil wave pointer passed to WaveMixPlay!");
  params = Params(0, w);
  EXPECT_EQ(ErrorOf([&] { WaveMixPlay(&params); }),
            "Wave device not allocated, call WaveMixActivate(hMixSession,TRUE)");
  WaveMixActivate(s, 1);
  EXPECT_EQ(ErrorOf([&] { WaveMixPlay(&params); }), "You must open a channel before you can play a wave");
  WaveMixOpenChannels(s, 0, CHANNELS_ONE);

  params = Params(8, w);
  EXPECT_EQ(ErrorOf([&] { WaveMixPlay(&params); }), "Invalid channel number");
  EXPECT_EQ(s->playSequence, 0);  // refused before anything changed

  params = Params(1, w);
  // Unlike the out-of-range number above, a closed channel is refused only after playSequence has
  // advanced and channel 1 has been stamped with it.
  EXPECT_EQ(ErrorOf([&] { WaveMixPlay(&params); }), "The specified channel was not open");
  EXPECT_EQ(s->playSequence, 1);
  EXPECT_EQ(s->channelStamp[1], 1);

  // 100 held plays take every request in the pool, so the next play is refused. Its stamp of 102
  // is 1 from the refused play on channel 1, plus 100 held plays, plus itself.
  for (int i = 0; i < 100; ++i) Play(0, w, PLAY_HOLD);
  params = Params(0, w);
  EXPECT_EQ(ErrorOf([&] { WaveMixPlay(&params); }), "Not enough memory");
  EXPECT_EQ(s->channelStamp[0], 102);
}

TEST_F(ChannelsTest, AnyChannelPicksAnIdleOrTheLeastRecentlyUsed) {
  MixSession* s = Active();
  MixWave* w = Constant(5000, 0x90);
  // With PLAY_ANYCHANNEL the channel given (6, later 0) is ignored, and the chosen channel is
  // written back into params.channel.
  MixPlayParams params = Params(6, w, PLAY_ANYCHANNEL);
  WaveMixPlay(&params);
  EXPECT_EQ(params.channel, 0);  // all idle: channel 0
  params = Params(6, w, PLAY_ANYCHANNEL);
  WaveMixPlay(&params);
  EXPECT_EQ(params.channel, 1);  // 0 busy, 1 idle and never used
  EXPECT_EQ(Queue(1), std::vector<MixWave*>{w});

  WaveMixShutChannels(s, 0, CLEAR_ALL);
  WaveMixOpenChannels(s, 2, CHANNELS_FIRST);
  Play(0, w);
  Play(1, w);
  // Plays on 0, 1 and 0 leave channel 1 with the older stamp, so it is chosen even though both
  // queues are busy.
  Play(0, w);
  params = Params(0, w, PLAY_ANYCHANNEL);
  WaveMixPlay(&params);
  EXPECT_EQ(params.channel, 1);  // both busy: the one played on longest ago
}

TEST_F(ChannelsTest, QueuedPlaysFollowEachOtherAndHeldPlaysWaitForTheNextPlay) {
  MixSession* s = Active();
  MixWave* a = Constant(4000, 0x90);
  MixWave* b = Constant(500, 0xA0);
  // Wave a, 4000 bytes looped twice, spans 3 × 4000 = 12000 bytes and ends at 11999. b is placed
  // to start at that end and runs 500 bytes to 11999 + 499.
  Play(0, a, 0, 2);
  Play(0, b);
  MixPlayRequest* first = s->channel[0];
  EXPECT_EQ(first->start, 0);
  EXPECT_EQ(first->end, 11999);
  EXPECT_EQ(first->next->start, 11999);
  EXPECT_EQ(first->next->end, 11999 + 499);

  // Held plays wait in pendingPlays and leave their channels' queues empty until a play without
  // PLAY_HOLD arrives.
  Play(1, b, PLAY_HOLD);
  Play(2, a, PLAY_HOLD);
  EXPECT_EQ(s->channel[1], nullptr);
  EXPECT_NE(s->pendingPlays, nullptr);
  host_->AdvanceMs(100);
  Play(3, b);
  EXPECT_EQ(s->pendingPlays, nullptr);
  // All three placed against one reading of the position, in arrival order.
  ASSERT_EQ(Queue(1), std::vector<MixWave*>{b});
  ASSERT_EQ(Queue(2), std::vector<MixWave*>{a});
  EXPECT_EQ(s->channel[1]->start, s->channel[2]->start);
  EXPECT_EQ(s->channel[2]->start, s->channel[3]->start);
}

TEST_F(ChannelsTest, HeldPlaysOfAShutChannelOrAReleasedWaveNeverSound) {
  MixSession* s = Active();
  MixWave* a = Constant(1000, 0xC0);
  MixWave* b = Constant(1000, 0x90);
  Play(1, a, PLAY_HOLD);
  Play(2, b, PLAY_HOLD);
  // Channel 1 is shut and wave b is released while their plays are still held, so neither is ever
  // mixed.
  WaveMixShutChannels(s, 1, 0);
  Release(b);
  Play(0, Constant(100, 0x70));
  // Only the play on channel 0 holds a request; the two held plays went back to the pool.
  EXPECT_EQ(FreeRequestCount(), 99);
  host_->AdvanceMs(1000);
  for (std::size_t i = 0; i < Heard().size(); ++i) ASSERT_TRUE(Heard()[i] == 0x70 || Heard()[i] == 0x80) << i;
}

TEST_F(ChannelsTest, ReleasingAWaveTakesItOutOfEveryQueue) {
  MixSession* s = Active();
  MixWave* x = Constant(300, 0x90);
  MixWave* y = Constant(300, 0xA0);
  Play(0, x);
  Play(0, y);
  Play(3, y);
  Play(3, x);
  Play(3, y);
  // Releasing x drops its two plays from channels 0 and 3 and keeps the remaining plays in order,
  // leaving three of the 100 requests taken.
  Release(x);
  EXPECT_EQ(Queue(0), std::vector<MixWave*>{y});
  EXPECT_EQ(Queue(3), (std::vector<MixWave*>{y, y}));
  EXPECT_EQ(FreeRequestCount(), 97);
  EXPECT_EQ(ErrorOf([&] { WaveMixReleaseWave(s, nullptr); }), "The given pointer was not valid");
}

}  // namespace
}  // namespace mixer_test
