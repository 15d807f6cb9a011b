// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
#include "mixer/Channels.h"

#include <algorithm>

#include "mixer/Output.h"
#include "mixer/Session.h"

namespace mixer {
namespace {

// Each play request comes from this fixed pool of kRequestPoolSize records, chained through their
// next fields into the free list. The list stays nil until ResetRequestPool runs, so TakeRequest
// returns nil before then.
MixPlayRequest requestPool[kRequestPoolSize];
MixPlayRequest* freeRequests = nullptr;

// A closed channel holds the ClosedChannel() sentinel, while an open channel with nothing queued
// holds nil. Every channel access has to tell those two apart.
bool IsClosed(const MixSession* s, int channel) { return s->channel[channel] == ClosedChannel(); }

// Only 0 to kChannelCount - 1 pass; anything else throws before any array is indexed with it.
void CheckChannelNumber(std::int32_t channel) {
  if (channel < 0 || channel >= kChannelCount) throw EWaveMixError("Invalid channel number");
}

// Drops the queue of an open channel into the pool; the count of requests
// returned.
int DropQueue(MixSession* s, int channel) {
  // The head is cleared first, so the channel is left open and empty even though its requests are
  // handed back one by one.
  MixPlayRequest* request = s->channel[channel];
  s->channel[channel] = nullptr;
  int returned = 0;
  while (request) {
    MixPlayRequest* next = request->next;
    ReturnRequest(request);
    request = next;
    ++returned;
  }
  return returned;
}

// Callers check IsClosed first, so openChannelCount is raised once per channel that actually
// changes state.
void OpenChannel(MixSession* s, int channel) {
  s->channel[channel] = nullptr;
  ++s->openChannelCount;
}

// Unlinks the first held play from the ring.
MixPlayRequest* TakeFirstHeld(MixSession* s) {
  // pendingPlays points at the last held request of a circular list, so last->next is the oldest
  // one. When that oldest is also the last, the ring empties.
  MixPlayRequest* last = s->pendingPlays;
  MixPlayRequest* first = last->next;
  if (first == last) {
    s->pendingPlays = nullptr;
  } else {
    last->next = first->next;
  }
  first->next = nullptr;
  return first;
}

// The new request goes in after the last and before the first, then becomes the last, which keeps
// the ring first-in first-out. For example, with A alone (A->A), appending B gives A->B->A with
// pendingPlays = B, so A still comes out first.
void AppendHeld(MixSession* s, MixPlayRequest* request) {
  if (!s->pendingPlays) {
    request->next = request;
  } else {
    request->next = s->pendingPlays->next;
    s->pendingPlays->next = request;
  }
  s->pendingPlays = request;
}

// Held plays that name `wave` go back to the pool: they must never sound.
void DropHeldOf(MixSession* s, const MixWave* wave) {
  // The ring is cut into a straight list from the oldest request, filtered in order, and then
  // closed again through keptTail. When every request named the wave, pendingPlays becomes nil.
  MixPlayRequest* last = s->pendingPlays;
  if (!last) return;
  MixPlayRequest* kept = nullptr;
  MixPlayRequest* keptTail = nullptr;
  MixPlayRequest* request = last->next;
  last->next = nullptr;
  while (request) {
    MixPlayRequest* next = request->next;
    if (request->wave == wave) {
      ReturnRequest(request);
    } else {
      request->next = nullptr;
      if (keptTail) keptTail->next = request; else kept = request;
      keptTail = request;
    }
    request = next;
  }
  if (keptTail) keptTail->next = kept;
  s->pendingPlays = keptTail;
}

// Only the upper bound is clamped, so an end past kNeverPosition reads as never ending.
std::int32_t SaturatedSum(std::int64_t value) { return std::int32_t(std::min<std::int64_t>(value, kNeverPosition)); }

}  // namespace

// Every record is relinked in index order, whether or not it was in use, so the first TakeRequest
// returns record 0.
void ResetRequestPool() {
  for (int i = 0; i < kRequestPoolSize; ++i) requestPool[i].next = i + 1 < kRequestPoolSize ? &requestPool[i + 1] : nullptr;
  freeRequests = &requestPool[0];
}

// The free list is used last-in first-out: ReturnRequest pushes onto the same head that this pops
// from.
MixPlayRequest* TakeRequest() {
  MixPlayRequest* request = freeRequests;
  if (!request) return nullptr;
  freeRequests = request->next;
  request->next = nullptr;
  return request;
}

void ReturnRequest(MixPlayRequest* request) {
  if (!request) return;
  request->next = freeRequests;
  freeRequests = request;
}

// Walks the whole free list, so a full pool costs kRequestPoolSize steps.
int FreeRequestCount() {
  int count = 0;
  for (const MixPlayRequest* r = freeRequests; r; r = r->next) ++count;
  return count;
}

// CHANNELS_ONE throws when its channel is already open. CHANNELS_ALL and CHANNELS_FIRST skip open
// channels, so repeating them is harmless. A negative mode passes the first check and is caught by
// the default case.
void WaveMixOpenChannels(MixSession* hMixSession, std::int32_t channelOrCount, std::int32_t mode) {
  MixSession* s = CheckSession(hMixSession);
  if (mode > 2) throw EWaveMixError("Invalid Flags");
  if (mode == CHANNELS_ONE) CheckChannelNumber(channelOrCount);
  if (mode == CHANNELS_FIRST && (channelOrCount > kChannelCount || channelOrCount < 1))
    throw EWaveMixError("Invalid number of channels");
  switch (mode) {
    case CHANNELS_ONE:
      if (!IsClosed(s, channelOrCount)) throw EWaveMixError("The channel has already been opened");
      OpenChannel(s, channelOrCount);
      return;
    case CHANNELS_ALL:
      for (int i = kChannelCount - 1; i >= 0; --i)
        if (IsClosed(s, i)) OpenChannel(s, i);
      return;
    case CHANNELS_FIRST:
      for (int i = channelOrCount - 1; i >= 0; --i)
        if (IsClosed(s, i)) OpenChannel(s, i);
      return;
    default:
      throw EWaveMixError("Invalid flag");
  }
}

// With CLEAR_ALL the channel argument is ignored and closed channels are skipped. A remix from the
// device's current position happens only when something was actually dropped, CLEAR_NOREMIX is
// unset and the session is active.
void WaveMixClearChannel(MixSession* hMixSession, std::int32_t channel, std::uint32_t flags) {
  MixSession* s = CheckSession(hMixSession);
  int first = 0, last = kChannelCount - 1;
  if (!(flags & CLEAR_ALL)) {
    CheckChannelNumber(channel);
    if (IsClosed(s, channel)) throw EWaveMixError("The specified channel was not open");
    first = last = channel;
  }
  int returned = 0;
  for (int i = first; i <= last; ++i)
    if (!IsClosed(s, i)) returned += DropQueue(s, i);
  if (returned > 0 && !(flags & CLEAR_NOREMIX) && s->active) {
    const std::int32_t position = GetPlayPosition(s->waveOut, s->goodWavePos);
    s->remixRoutine(position, nullptr);
  }
}

// Held plays aimed at a shut channel stay in the ring; WaveMixPlay discards them when it drains
// the ring.
void WaveMixShutChannels(MixSession* hMixSession, std::int32_t channel, std::uint32_t flags) {
  MixSession* s = CheckSession(hMixSession);
  WaveMixClearChannel(s, channel, flags | CLEAR_NOREMIX);
  const int first = (flags & CLEAR_ALL) ? 0 : channel;
  const int last = (flags & CLEAR_ALL) ? kChannelCount - 1 : channel;
  for (int i = first; i <= last; ++i) {
    if (IsClosed(s, i)) continue;
    s->channel[i] = ClosedChannel();
    --s->openChannelCount;
  }
}

// Every check below throws before the session changes, except that a closed explicit channel has
// already had its stamp raised.
void WaveMixPlay(MixPlayParams* params) {
  if (!params) throw EWaveMixError("nil parameters pointer passed to WaveMixPlay");
  MixSession* s = CheckSession(params->session);
  if (!params->wave) throw EWaveMixError("nil wave pointer passed to WaveMixPlay!");
  if (!HoldsWave(params->wave)) throw EWaveMixError("unknown wave pointer passed to WaveMixPlay!");
  if (!s->active) throw EWaveMixError("Wave device not allocated, call WaveMixActivate(hMixSession,TRUE)");
  if (s->openChannelCount == 0) throw EWaveMixError("You must open a channel before you can play a wave");

  std::int32_t ch = params->channel;
  // The candidate starts at 0 and moves to an open channel with an older stamp; the search stops
  // once the candidate is open and empty. For example, with channels 0 and 1 open, stamps 5 and 3,
  // and channel 0 busy, channel 1 is chosen.
  if (params->flags & PLAY_ANYCHANNEL) {
    int candidate = 0;
    for (int i = 0; i < kChannelCount; ++i) {
      if (IsClosed(s, i)) continue;
      if (!IsClosed(s, candidate) && s->channel[candidate] == nullptr) break;
      if (i != candidate && s->channelStamp[i] < s->channelStamp[candidate]) candidate = i;
    }
    ch = candidate;
    params->channel = ch;
  } else {
    // Refused before anything changes: the entries are indexed with it.
    CheckChannelNumber(ch);
  }
  // The stamps record the order of plays per channel, which PLAY_ANYCHANNEL uses to prefer the
  // channel played least recently.
  s->channelStamp[ch] = ++s->playSequence;
  if (IsClosed(s, ch)) throw EWaveMixError("The specified channel was not open");

  // When the pool is exhausted, nothing is queued and the caller gets "Not enough memory".
  MixPlayRequest* r = TakeRequest();
  if (!r) throw EWaveMixError("Not enough memory");
  r->params = *params;
  r->wave = params->wave;
  r->length = std::int32_t(params->wave->length);
  r->data = params->wave->data;
  r->params.channel = ch;
  r->start = r->end = 0;
  // With PLAY_HOLD the request just waits in the ring. The next play without it places every held
  // request in arrival order.
  AppendHeld(s, r);
  if (r->params.flags & PLAY_HOLD) return;

  ResetTimelineIfIdle();
  const std::int32_t now = GetPlayPosition(s->waveOut, s->goodWavePos);
  bool remix = false;
  MixPlayRequest* placed = nullptr;
  while (s->pendingPlays) {
    MixPlayRequest* q = TakeFirstHeld(s);
    const int t = q->params.channel;
    // Only the low byte of the flags steers placement.
    const std::uint32_t flags = q->params.flags & 0xFF;
    if (IsClosed(s, t)) {
      // Its channel was shut while it was held: it never sounds.
      ReturnRequest(q);
      continue;
    }
    // PLAY_REPLACE throws away the channel's queue. The mix is redone only when the device already
    // has blocks queued that contain the old sound.
    if (flags & PLAY_REPLACE) {
      DropQueue(s, t);
      s->channel[t] = q;
      if (BlockQueueHead()) remix = true;
      q->start = (flags & PLAY_FROMNOW) ? now : s->mixPosition;
    } else if (s->channel[t]) {
      MixPlayRequest* last = s->channel[t];
      while (last->next) last = last->next;
      last->next = q;
      q->start = (flags & PLAY_FROMNOW) ? last->end : std::max(s->mixPosition, last->end);
      if (s->mixPosition > q->start) remix = true;
    } else {
      s->channel[t] = q;
      q->start = (flags & PLAY_FROMNOW) ? now : s->mixPosition;
      if (s->mixPosition > q->start) remix = true;
    }
    // The end is inclusive. For example, loops 0, length 1000 and start 500 give an end of 1499.
    if (q->params.loops == kLoopForever || q->start == kNeverPosition) {
      q->end = kNeverPosition;
    } else {
      q->end = SaturatedSum((std::int64_t{q->params.loops} + 1) * q->length + q->start - 1);
    }
    placed = q;
  }

  // The remix starts from the last request placed in this drain.
  if (remix) {
    s->remixRoutine(placed->start, placed);
    return;
  }
  // When the device already has blocks queued, they are just topped up. When it is idle, the
  // device is paused around the fill and restarted on both paths.
  const bool idle = BlockQueueHead() == nullptr;
  platform::WaveOut& device = Device();
  if (!idle) {
    FillFreeBlocks();
    return;
  }
  device.Pause(s->waveOut);
  try {
    FillFreeBlocks();
  } catch (...) {
    // A paused device would hold the blocks already written and never
    // report them done: every later play would stay silent.
    device.Restart(s->waveOut);
    throw;
  }
  device.Restart(s->waveOut);
}

// Queued requests are unlinked through a pointer to their link, so removing a head and removing a
// middle entry take the same step. Held requests follow, and only then is the wave freed, so no
// request is left naming freed data.
void WaveMixReleaseWave(MixSession* hMixSession, MixWave* wave) {
  MixSession* s = CheckSession(hMixSession);
  if (!wave) throw EWaveMixError("The given pointer was not valid");
  // Released already, never loaded, or loaded by a session that has ended.
  if (!HoldsWave(wave)) throw EWaveMixError("The given wave was not loaded by this session");
  for (int i = 0; i < kChannelCount; ++i) {
    if (IsClosed(s, i)) continue;
    MixPlayRequest** link = &s->channel[i];
    while (*link) {
      MixPlayRequest* request = *link;
      if (request->wave == wave) {
        *link = request->next;
        ReturnRequest(request);
      } else {
        link = &request->next;
      }
    }
  }
  DropHeldOf(s, wave);
  FreeHeldWave(wave);
}

}  // namespace mixer
