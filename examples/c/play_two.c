// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
/* play_two ONCE.wav LOOP.wav, in C: two sounds mixed on the sound card.
 * LOOP repeats on channel 1 while ONCE plays on channel 0; the program ends
 * half a second after ONCE has. */
#include <kesto-mixer/wavemix_sdl.h>

#include <stdio.h>

static void OnEnd(int channel, KestoMixWave* wave, void* user) {
  (void)wave;
  if (channel == 0) *(int*)user = 1;
}

int main(int argc, char** argv) {
  KestoMixSession* session = NULL;
  KestoMixWave *once = NULL, *loop = NULL;
  KestoMixPlayParams play;
  int onceEnded = 0, i;
  if (argc != 3) return fputs("usage: play_two ONCE.wav LOOP.wav\n", stderr), 2;

  if (KestoWaveMixOpenSdlDevice(NULL) || KestoWaveMixInit(&session) ||
      KestoWaveMixLoadWave(session, argv[1], NULL, KESTO_LOAD_FILE, &once) ||
      KestoWaveMixLoadWave(session, argv[2], NULL, KESTO_LOAD_FILE, &loop) ||
      KestoWaveMixOpenChannels(session, 2, KESTO_CHANNELS_FIRST) || KestoWaveMixActivate(session, 1))
    goto failed;

  /* The held play waits for the next, so both start together. */
  play = KESTO_PLAY_PARAMS(.session = session, .channel = 1, .wave = loop, .flags = KESTO_PLAY_HOLD,
                           .loops = KESTO_LOOP_FOREVER);
  if (KestoWaveMixPlay(&play)) goto failed;
  play = KESTO_PLAY_PARAMS(.session = session, .channel = 0, .wave = once,
                           .notifyWindow = KestoWaveMixNotifyWindow(OnEnd, &onceEnded));
  if (KestoWaveMixPlay(&play)) goto failed;

  /* The mixer refills the device only when the loop pumps. */
  while (!onceEnded) KestoWaveMixPump(10);
  for (i = 0; i < 50; ++i) KestoWaveMixPump(10);

  KestoWaveMixReleaseWave(session, once);
  KestoWaveMixReleaseWave(session, loop);
  KestoWaveMixEndSession(session);
  KestoWaveMixCloseDevice();
  return 0;

failed:
  fprintf(stderr, "play_two: %s\n", KestoWaveMixGetError());
  KestoWaveMixCloseDevice(); /* ends a session an error left open */
  return 1;
}
