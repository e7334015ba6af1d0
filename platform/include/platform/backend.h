#pragma once
// One backend bundles every service the programs take from the platform.

#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/instance.h"
#include "platform/process.h"
#include "platform/timer.h"
#include "platform/video.h"
#include "platform/window.h"

namespace plat {

class Backend {
public:
    virtual ~Backend() = default;
    virtual Clock& clock() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual InstanceMarkers& markers() = 0;
    // Other programs and the desktop's document and web address handler.
    virtual Programs& programs() = 0;
    // Bits per pixel of the desktop.
    virtual int desktopDepth() = 0;
    // Creates and shows the main window; nothing when it cannot be made.
    virtual std::unique_ptr<Window> createWindow(const std::string& title) = 0;
    // Starts a periodic timer calling tick every periodMs on its own thread.
    virtual std::unique_ptr<PeriodicTimer> startTimer(uint32_t periodMs, std::function<void()> tick) = 0;
    virtual std::unique_ptr<VideoPlayer> createVideoPlayer(Window& window) = 0;
    // Opens the audio output at kAudioRate, stereo; nothing when there is none.
    virtual std::unique_ptr<AudioDevice> openAudio(AudioPull pull) { return nullptr; }
};

// The real backend: SDL2 window, input, message boxes, audio.
std::unique_ptr<Backend> makeSdlBackend();

}  // namespace plat
