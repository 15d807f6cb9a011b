// SPDX-FileCopyrightText: 2026 the kesto authors
// SPDX-License-Identifier: Zlib
// The web build's music: in place of FluidSynth (platform/sdl/SdlMidiPlayer.cpp
// and FluidMusic.cpp are not built for the browser), the page plays each
// piece pre-rendered to Ogg Vorbis by scripts/build-web, through the browser's
// own decoder. The web backend gives it to the SDL host as its music.
#include <stdexcept>
#include <string>

#include "platform/web/WebMusic.h"
#include "platform/web/WebPage.h"

namespace platform::web {
namespace {

class WebMidiPlayer final : public MidiPlayer {
 public:
  ~WebMidiPlayer() override { Close(); }

  void SetFileName(const std::string& path) override { fileName_ = path; }

  void Open() override {
    Close();
    MusicOpen(fileName_);
    open_ = true;
  }

  void Play() override {
    if (!open_) throw std::runtime_error("No MIDI file is open");
    MusicPlay();
  }

  void Close() override {
    if (!open_) return;
    MusicClose();
    open_ = false;
  }

 private:
  std::string fileName_;
  bool open_ = false;
};

}  // namespace

std::unique_ptr<MidiPlayer> CreateWebMidiPlayer(Host&) { return std::make_unique<WebMidiPlayer>(); }

}  // namespace platform::web
