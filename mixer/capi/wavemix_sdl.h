// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
/* The sound card for C programs, through SDL's audio (libkesto-wavemix-sdl,
 * which also holds every call of <kesto-mixer/wavemix.h>): the C form of
 * <kesto-mixer/WaveMixSdl.h>.
 *
 *   KestoWaveMixOpenSdlDevice(NULL);
 *   KestoWaveMixInit(&session);
 *   ...                                 load, open channels, activate, play
 *   while (running) KestoWaveMixPump(10);
 *   KestoWaveMixEndSession(session);
 *   KestoWaveMixCloseDevice();
 *
 * KestoWaveMixPump, KestoWaveMixNotifyWindow and KestoWaveMixCloseDevice
 * serve the SDL device as they serve a device of the program's own. */
#ifndef KESTO_MIXER_WAVEMIX_SDL_H
#define KESTO_MIXER_WAVEMIX_SDL_H

#include "wavemix.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Makes SDL's default audio output the mixer's host (WaveMixOpenSdlDevice).
 * configFolder: where WAVEMIX.INI is read from when WAVEMIX_INI is unset;
 * NULL or "": the current folder. Errors: "The SDL device is already open",
 * "A device is already open". */
KESTO_WAVEMIX_API KestoWaveMixResult KestoWaveMixOpenSdlDevice(const char* configFolder);

/* For a program with its own SDL event loop (WaveMixSdlEventType): the SDL
 * event type pushed with each report, on which the loop calls
 * KestoWaveMixPump(0); 0 when no SDL device is open or SDL has none left. */
KESTO_WAVEMIX_API uint32_t KestoWaveMixSdlEventType(void);

#ifdef __cplusplus
}
#endif

#endif
