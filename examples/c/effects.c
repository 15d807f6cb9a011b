// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
/* effects EFFECT.wav, in C: a game's loop at 30 frames a second that plays
 * EFFECT at once on every frame, on any of the eight channels; a ninth
 * voice replaces the one played longest ago. Two seconds of frames. */
#define _POSIX_C_SOURCE 200112L
#include <kesto-mixer/wavemix_sdl.h>

#include <stdio.h>
#include <time.h>

int main(int argc, char** argv) {
  KestoMixSession* session = NULL;
  KestoMixWave* effect = NULL;
  struct timespec next;
  int frame, inUse = 1;
  if (argc != 2) return fputs("usage: effects EFFECT.wav\n", stderr), 2;

  if (KestoWaveMixOpenSdlDevice(NULL) || KestoWaveMixInit(&session) ||
      KestoWaveMixLoadWave(session, argv[1], NULL, KESTO_LOAD_FILE, &effect) ||
      KestoWaveMixOpenChannels(session, 0, KESTO_CHANNELS_ALL) || KestoWaveMixActivate(session, 1)) {
    fprintf(stderr, "effects: %s\n", KestoWaveMixGetError());
    KestoWaveMixCloseDevice();
    return 1;
  }

  clock_gettime(CLOCK_MONOTONIC, &next);
  for (frame = 0; frame < 60; ++frame) {
    KestoMixPlayParams play = KESTO_PLAY_PARAMS(
        .session = session, .wave = effect, .flags = KESTO_PLAY_ANYCHANNEL | KESTO_PLAY_REPLACE | KESTO_PLAY_FROMNOW);
    if (KestoWaveMixPlay(&play)) fprintf(stderr, "effects: %s\n", KestoWaveMixGetError());
    KestoWaveMixPump(0); /* the frame's pump: refills the device */
    next.tv_nsec += 1000000000L / 30;
    if (next.tv_nsec >= 1000000000L) next.tv_nsec -= 1000000000L, ++next.tv_sec;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
  }
  while (inUse && KestoWaveMixWaveInUse(session, effect, &inUse) == KESTO_OK) KestoWaveMixPump(10);

  KestoWaveMixReleaseWave(session, effect);
  KestoWaveMixEndSession(session);
  KestoWaveMixCloseDevice();
  return 0;
}
