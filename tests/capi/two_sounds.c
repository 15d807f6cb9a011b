// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
/* The C interface from C, on a device of the test's own that records in
 * virtual time: two sounds started together (one held, one looped twice),
 * mixed byte for byte, with the end-of-play handler getting its user data.
 * Built as C99 with -pedantic -Werror, so the header is checked too. */
#include <kesto-mixer/wavemix.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_BLOCKS 16

typedef struct Recorder {
  KestoWaveBlock* blocks[MAX_BLOCKS];
  const uint8_t* data[MAX_BLOCKS];
  uint32_t length[MAX_BLOCKS];
  int queued;
  uint8_t heard[1 << 16];
  uint32_t heardLength;
  int opened;
} Recorder;

static int Open(void* user, const KestoPcmWaveFormat* format) {
  Recorder* r = user;
  r->opened = format->samplesPerSec == 11025 && format->channels == 1 && format->bitsPerSample == 8;
  return 0;
}

static int Write(void* user, KestoWaveBlock* block, const uint8_t* data, uint32_t length) {
  Recorder* r = user;
  if (r->queued == MAX_BLOCKS) return 1;
  r->blocks[r->queued] = block, r->data[r->queued] = data, r->length[r->queued] = length;
  ++r->queued;
  return 0;
}

static void Reset(void* user) { ((Recorder*)user)->queued = 0; }
static uint32_t Position(void* user) { return ((Recorder*)user)->heardLength; }

/* One block's time: the oldest block is heard and reported. */
static void Tick(Recorder* r) {
  KestoWaveBlock* block;
  if (r->queued == 0 || r->heardLength + r->length[0] > sizeof r->heard) return;
  memcpy(r->heard + r->heardLength, r->data[0], r->length[0]);
  r->heardLength += r->length[0];
  block = r->blocks[0];
  --r->queued;
  memmove(r->blocks, r->blocks + 1, sizeof r->blocks[0] * (size_t)r->queued);
  memmove(r->data, r->data + 1, sizeof r->data[0] * (size_t)r->queued);
  memmove(r->length, r->length + 1, sizeof r->length[0] * (size_t)r->queued);
  KestoWaveMixBlockDone(block);
  KestoWaveMixPump(0);
}

/* An 8-bit mono 11025 Hz WAVE image of `count` samples at 128 + level. */
static size_t Wave(uint8_t* out, int level, uint32_t count) {
  static const uint8_t head[36] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                   16, 0, 0, 0, 1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 8, 0};
  const uint32_t riff = 36 + 8 + count;
  memcpy(out, head, sizeof head);
  out[4] = (uint8_t)riff, out[5] = (uint8_t)(riff >> 8), out[6] = (uint8_t)(riff >> 16), out[7] = 0;
  memcpy(out + 36, "data", 4);
  out[40] = (uint8_t)count, out[41] = (uint8_t)(count >> 8), out[42] = (uint8_t)(count >> 16), out[43] = 0;
  memset(out + 44, 128 + level, count);
  return 44 + count;
}

typedef struct Ends {
  int count;
  int channel;
  KestoMixWave* wave;
} Ends;

static void OnEnd(int channel, KestoMixWave* wave, void* user) {
  Ends* ends = user;
  ++ends->count, ends->channel = channel, ends->wave = wave;
}

static int failures = 0;
#define CHECK(condition)                                                        \
  do {                                                                          \
    if (!(condition)) {                                                         \
      fprintf(stderr, "%s:%d: failed: %s (%s)\n", __FILE__, __LINE__, #condition, \
              KestoWaveMixGetError());                                          \
      ++failures;                                                               \
    }                                                                           \
  } while (0)

/* The length of the run of `value` at heard[*at], moving *at past it. */
static uint32_t Run(const Recorder* r, uint32_t* at, uint8_t value) {
  const uint32_t start = *at;
  while (*at < r->heardLength && r->heard[*at] == value) ++*at;
  return *at - start;
}

int main(void) {
  static Recorder recorder;
  static uint8_t onceImage[2000], loopImage[400];
  KestoWaveOutDevice device = {0};
  KestoMixSession* session = NULL;
  KestoMixWave *once = NULL, *loop = NULL;
  KestoMMIOINFO info;
  KestoMixPlayParams play;
  Ends ends = {0, -1, NULL};
  int onceInUse = 1, loopInUse = 1, ticks, start;
  uint32_t at = 0;

  device.user = &recorder, device.name = "Recorder";
  device.open = Open, device.write = Write, device.reset = Reset, device.position = Position;
  CHECK(KestoWaveMixOpenDevice(&device) == KESTO_OK);
  CHECK(KestoWaveMixInit(&session) == KESTO_OK);
  info = KestoMemoryImage(onceImage, Wave(onceImage, 16, 1000));
  CHECK(KestoWaveMixLoadWave(session, &info, NULL, KESTO_LOAD_MEMORY, &once) == KESTO_OK);
  info = KestoMemoryImage(loopImage, Wave(loopImage, 32, 300));
  CHECK(KestoWaveMixLoadWave(session, &info, NULL, KESTO_LOAD_MEMORY, &loop) == KESTO_OK);
  CHECK(once && once->length == 1000 && loop && loop->length == 300);
  CHECK(KestoWaveMixOpenChannels(session, 2, KESTO_CHANNELS_FIRST) == KESTO_OK);
  CHECK(KestoWaveMixActivate(session, 1) == KESTO_OK);
  CHECK(recorder.opened);

  play = KESTO_PLAY_PARAMS(.session = session, .channel = 1, .wave = loop, .flags = KESTO_PLAY_HOLD, .loops = 2);
  CHECK(play.size == 24 && play.notifyWindow == 0);
  CHECK(KestoWaveMixPlay(&play) == KESTO_OK);
  play = KESTO_PLAY_PARAMS(.session = session, .wave = once, .notifyWindow = KestoWaveMixNotifyWindow(OnEnd, &ends));
  CHECK(play.notifyWindow != 0);
  CHECK(KestoWaveMixPlay(&play) == KESTO_OK);

  for (ticks = 0; ticks < 100 && (onceInUse || loopInUse || ends.count == 0); ++ticks) {
    Tick(&recorder);
    CHECK(KestoWaveMixWaveInUse(session, once, &onceInUse) == KESTO_OK);
    CHECK(KestoWaveMixWaveInUse(session, loop, &loopInUse) == KESTO_OK);
  }
  Tick(&recorder);

  /* Silence, both together (16 + 32) while the loop's three passes last,
   * the rest of ONCE alone, silence. A play sounds for its length less its
   * last byte. */
  start = (int)Run(&recorder, &at, 0x80);
  CHECK(start < (int)recorder.heardLength);
  CHECK(Run(&recorder, &at, 128 + 48) == 899);
  CHECK(Run(&recorder, &at, 128 + 16) == 100);
  Run(&recorder, &at, 0x80);
  CHECK(at == recorder.heardLength);
  CHECK(ends.count == 1 && ends.channel == 0 && ends.wave == once);

  /* A failure: its code and the mixer's text, until the next failure. */
  CHECK(KestoWaveMixOpenChannels(session, 9, KESTO_CHANNELS_ONE) == KESTO_ERROR);
  CHECK(strcmp(KestoWaveMixGetError(), "Invalid channel number") == 0);
  CHECK(KestoWaveMixReleaseWave(session, once) == KESTO_OK);
  CHECK(strcmp(KestoWaveMixGetError(), "Invalid channel number") == 0);
  CHECK(KestoWaveMixReleaseWave(session, once) == KESTO_ERROR);
  CHECK(strcmp(KestoWaveMixGetError(), "The given wave was not loaded by this session") == 0);

  CHECK(KestoWaveMixReleaseWave(session, loop) == KESTO_OK);
  CHECK(KestoWaveMixEndSession(session) == KESTO_OK);
  KestoWaveMixCloseDevice();
  CHECK(KestoWaveMixPump(0) == 0);
  printf("two_sounds.c: start at byte %d, %u bytes heard, %d failures\n", start, recorder.heardLength, failures);
  return failures ? 1 : 0;
}
