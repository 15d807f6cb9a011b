// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
/* The wave mixer for C (C99) and for any language that calls C: the calls,
 * records and constants of <kesto-mixer/WaveMix.h> under the same names with
 * "Kesto" in front (WaveMixPlay -> KestoWaveMixPlay, MixPlayParams ->
 * KestoMixPlayParams) and "KESTO_" in front of the constants (PLAY_HOLD ->
 * KESTO_PLAY_HOLD, kLoopForever -> KESTO_LOOP_FOREVER).
 *
 * Every call that can fail returns a KestoWaveMixResult: KESTO_OK (0), or
 * an error whose exact text, the same bytes the C++ interface throws, is
 * KestoWaveMixGetError() until the thread's next failing call. Results that
 * the C++ calls return come back through a last pointer argument. No C++
 * exception leaves the library.
 *
 * The mixer needs a device: KestoWaveMixOpenDevice with one of the
 * program's own (a record of callbacks, KestoWaveOutDevice), or
 * KestoWaveMixOpenSdlDevice (<kesto-mixer/wavemix_sdl.h>, in
 * libkesto-wavemix-sdl) for the sound card. Either way the program pumps
 * (KestoWaveMixPump) to have the device refilled and the end-of-play
 * handlers run. Every call runs on the program's one mixer thread, except
 * KestoWaveMixBlockDone, which a device may call from any thread.
 *
 * Library: libkesto-wavemix (no SDL) or libkesto-wavemix-sdl (the same calls
 * and the sound card); a program links one of them. */
#ifndef KESTO_MIXER_WAVEMIX_H
#define KESTO_MIXER_WAVEMIX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define KESTO_WAVEMIX_API
#else
#define KESTO_WAVEMIX_API __attribute__((visibility("default")))
#endif

/* The mixer's version (KESTO_MIXER_VERSION of WaveMix.h); KestoWaveMixVersion
 * gives the library's own. */
#define KESTO_WAVEMIX_VERSION_MAJOR 1
#define KESTO_WAVEMIX_VERSION_MINOR 0
#define KESTO_WAVEMIX_VERSION_PATCH 0

typedef int KestoWaveMixResult;
#define KESTO_OK 0
#define KESTO_ERROR 1     /* the mixer refused: the text is one of WaveMix.h's fixed ones */
#define KESTO_NO_MEMORY 2 /* out of memory outside the mixer's own checks */
#define KESTO_FAILURE 3   /* anything else that went wrong inside the library */

/* The text of the calling thread's last failure ("" when none has failed). */
KESTO_WAVEMIX_API const char* KestoWaveMixGetError(void);
/* "1.0.0": the library's version. */
KESTO_WAVEMIX_API const char* KestoWaveMixVersion(void);

/* Handles. A wave is the mixer's own record (read it, do not write it). */
typedef struct KestoMixSession KestoMixSession;
typedef struct KestoResourceModule KestoResourceModule;
typedef uintptr_t KestoWindowHandle; /* 0: none */

typedef struct KestoPcmWaveFormat {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
} KestoPcmWaveFormat;

typedef struct KestoMixWave {
  KestoPcmWaveFormat format; /* as in the file */
  uint8_t* data;             /* length bytes in the session's output format */
  uint32_t length;
  uint32_t reserved[6];
  char name[16];
} KestoMixWave;

#pragma pack(push, 1)
typedef struct KestoMixConfig {
  uint16_t size; /* KESTO_MIX_CONFIG_SIZE, else the record is ignored */
  uint32_t flags;
  uint16_t channels;
  uint16_t samplingRate;
} KestoMixConfig;
#pragma pack(pop)
#define KESTO_MIX_CONFIG_SIZE 10

typedef struct KestoMixPlayParams {
  uint16_t size; /* KESTO_MIX_PLAY_PARAMS_SIZE; not checked */
  KestoMixSession* session;
  int32_t channel; /* with KESTO_PLAY_ANYCHANNEL, the channel chosen is written here */
  KestoMixWave* wave;
  KestoWindowHandle notifyWindow; /* KestoWaveMixNotifyWindow's, or 0 */
  uint32_t flags;
  uint16_t loops; /* repetitions after the first pass; KESTO_LOOP_FOREVER: endless */
} KestoMixPlayParams;
#define KESTO_MIX_PLAY_PARAMS_SIZE 24

/* A filled record, fields by name, the size already set:
 *   KestoMixPlayParams play = KESTO_PLAY_PARAMS(.session = s, .channel = 1,
 *                                               .wave = loop, .loops = KESTO_LOOP_FOREVER);
 * Fields not named are 0. */
#define KESTO_PLAY_PARAMS(...) ((KestoMixPlayParams){.size = KESTO_MIX_PLAY_PARAMS_SIZE, __VA_ARGS__})

/* The memory-file record of KESTO_LOAD_MEMORY (KestoMemoryImage fills it). */
typedef struct KestoMMIOINFO {
  uint32_t dwFlags;
  uint32_t fccIOProc;
  void* pIOProc;
  uint32_t wErrorRet;
  void* htask;
  int32_t cchBuffer;
  char* pchBuffer;
  char* pchNext;
  char* pchEndRead;
  char* pchEndWrite;
  int32_t lBufOffset;
  int32_t lDiskOffset;
  uint32_t adwInfo[3];
  uint32_t dwReserved1;
  uint32_t dwReserved2;
  void* hmmio;
} KestoMMIOINFO;

typedef struct KestoResourceFound {
  int found;
  const void* bytes;
  size_t size;
} KestoResourceFound;

#define KESTO_CHANNEL_COUNT 8
#define KESTO_CONFIG_CHANNELS 0x1u
#define KESTO_CONFIG_SAMPLINGRATE 0x2u
#define KESTO_LOAD_FILE 0x1u
#define KESTO_LOAD_RESOURCE 0x2u
#define KESTO_LOAD_MEMORY 0x4u
#define KESTO_FOURCC(a, b, c, d) \
  ((uint32_t)(uint8_t)(a) | (uint32_t)(uint8_t)(b) << 8 | (uint32_t)(uint8_t)(c) << 16 | (uint32_t)(uint8_t)(d) << 24)
#define KESTO_FOURCC_MEM KESTO_FOURCC('M', 'E', 'M', ' ')
#define KESTO_MMIOERR_CANNOTOPEN 259u
#define KESTO_MMIOERR_INVALIDFILE 272u
#define KESTO_LOOP_FOREVER 0xFFFFu
#define KESTO_PLAY_REPLACE 0x1u
#define KESTO_PLAY_ANYCHANNEL 0x2u
#define KESTO_PLAY_FROMNOW 0x4u
#define KESTO_PLAY_HOLD 0x8u
#define KESTO_CHANNELS_ONE 0
#define KESTO_CHANNELS_ALL 1
#define KESTO_CHANNELS_FIRST 2
#define KESTO_CLEAR_ALL 0x1u
#define KESTO_CLEAR_NOREMIX 0x2u

/* A resource number passed in place of a name (MakeIntResource). */
static inline const char* KestoMakeIntResource(uint16_t id) { return (const char*)(uintptr_t)id; }

/* Sessions, waves, channels, plays: as in WaveMix.h. */
KESTO_WAVEMIX_API KestoWaveMixResult KestoWaveMixInit(KestoMixSession** session);
KESTO_WAVEMIX_API KestoWaveMixResult KestoWaveMixInitWithConfig(const KestoMixConfig* config,
                                                                KestoMixSession** session);
KESTO_WAVEMIX_API KestoWaveMixResult KestoWaveMixEndSession(KestoMixSession* session);
KESTO_WAVEMIX_API KestoWaveMixResult KestoWaveMixLoadWave(KestoMixSession* session, const void* source,
                                                          const KestoResourceModule* module, uint32_t flags,
                                                          KestoMixWave** wave);
KESTO_WAVEMIX_API KestoWaveMixResult KestoWaveMixOpenChannels(KestoMixSession* session, int32_t channelOrCount,
                                                              int32_t mode);
KESTO_WAVEMIX_API KestoWaveMixResult KestoWaveMixShutChannels(KestoMixSession* session, int32_t channel,
                                                              uint32_t flags);
KESTO_WAVEMIX_API KestoWaveMixResult KestoWaveMixClearChannel(KestoMixSession* session, int32_t channel,
                                                              uint32_t flags);
KESTO_WAVEMIX_API KestoWaveMixResult KestoWaveMixPlay(KestoMixPlayParams* params);
KESTO_WAVEMIX_API KestoWaveMixResult KestoWaveMixReleaseWave(KestoMixSession* session, KestoMixWave* wave);
KESTO_WAVEMIX_API KestoWaveMixResult KestoWaveMixWaveInUse(KestoMixSession* session, const KestoMixWave* wave,
                                                           int* inUse);
KESTO_WAVEMIX_API KestoWaveMixResult KestoWaveMixActivate(KestoMixSession* session, uint8_t activate);

/* Memory files and resource tables. KestoProgramResources is the table
 * searched when KestoWaveMixLoadWave gets none; a table of the program's own
 * comes from KestoResourceModuleCreate and goes with ...Destroy. */
KESTO_WAVEMIX_API KestoMMIOINFO KestoMemoryImage(const void* bytes, size_t size);
KESTO_WAVEMIX_API KestoResourceModule* KestoProgramResources(void);
KESTO_WAVEMIX_API KestoWaveMixResult KestoResourceModuleCreate(KestoResourceModule** module);
KESTO_WAVEMIX_API void KestoResourceModuleDestroy(KestoResourceModule* module);
KESTO_WAVEMIX_API KestoWaveMixResult KestoResourceModuleAdd(KestoResourceModule* module, const char* name,
                                                            const void* bytes, size_t size);
KESTO_WAVEMIX_API KestoWaveMixResult KestoResourceModuleAddId(KestoResourceModule* module, uint16_t id,
                                                              const void* bytes, size_t size);
KESTO_WAVEMIX_API KestoWaveMixResult KestoResourceModuleFind(const KestoResourceModule* module,
                                                             const char* nameOrId, KestoResourceFound* found);

/* A device of the program's own. The mixer opens it in the session's output
 * format and writes blocks to it in order; the device plays each and then
 * reports it with KestoWaveMixBlockDone (from any thread). A block's bytes
 * stay valid and unchanged until it is reported. The callbacks run on the
 * mixer's thread; NULL ones do nothing. */
typedef struct KestoWaveBlock KestoWaveBlock;
typedef struct KestoWaveOutDevice {
  void* user;                /* handed to every callback */
  const char* name;          /* the product name WAVEMIX.INI's sections use; NULL: "C device" */
  uint16_t channels;         /* 2: stereo may be asked for (KestoMixConfig); else mono */
  const char* configFolder;  /* WAVEMIX.INI's folder when WAVEMIX_INI is unset; NULL: "./" */
  /* 0, or a refusal the mixer reports as "Failed to open waveform output device #N". */
  int (*open)(void* user, const KestoPcmWaveFormat* format);
  /* Queue the block behind those written before; 0, or a refusal. */
  int (*write)(void* user, KestoWaveBlock* block, const uint8_t* data, uint32_t length);
  /* Stop, forget every queued block (the library reports them) and count
   * the position from 0 again. Blocks written before must not be reported. */
  void (*reset)(void* user);
  void (*pause)(void* user);
  void (*restart)(void* user);
  void (*close)(void* user);
  /* Bytes played since the open or the last reset. */
  uint32_t (*position)(void* user);
  /* A millisecond clock; NULL: the time of the bytes played. */
  uint32_t (*milliseconds)(void* user);
} KestoWaveOutDevice;

/* Makes the device the mixer's host (the record is copied). "A device is
 * already open" when one is. */
KESTO_WAVEMIX_API KestoWaveMixResult KestoWaveMixOpenDevice(const KestoWaveOutDevice* device);
/* Ends a session still open, drops the notify windows and detaches the
 * device (KestoWaveMixOpenDevice's or the SDL one). Nothing when none. */
KESTO_WAVEMIX_API void KestoWaveMixCloseDevice(void);
/* The device has played the block. Any thread. */
KESTO_WAVEMIX_API void KestoWaveMixBlockDone(KestoWaveBlock* block);
/* Delivers the device's reports (refills, retired plays, end-of-play
 * handlers), waiting up to waitMs for the first; the number delivered. */
KESTO_WAVEMIX_API int KestoWaveMixPump(int waitMs);

/* The end-of-play handler: a window for KestoMixPlayParams.notifyWindow;
 * when a play sent to it ends, KestoWaveMixPump calls
 * onEnd(channel, wave, user). 0 when no device is open. The window lasts
 * until KestoWaveMixCloseDevice. */
typedef void (*KestoWaveMixEndHandler)(int channel, KestoMixWave* wave, void* user);
KESTO_WAVEMIX_API KestoWindowHandle KestoWaveMixNotifyWindow(KestoWaveMixEndHandler onEnd, void* user);

#ifdef __cplusplus
}
#endif

#endif
