#pragma once
// Background music: the 44 pieces, one playing at a time on a sequencer, the
// server's requests (message 0x6D), play-next on the end of a piece, and the
// automatic choice every 36 world updates by war and peace.

#include <array>
#include <cstdint>
#include <string>

#include "common/music_files.h"

namespace ks::audio {

using ks::kMusicCount;
using ks::kMusicFiles;
constexpr uint16_t kNoPiece = 0xFFFF;
constexpr uint16_t kStartupPiece = 8;
constexpr uint16_t kFirstCombatPiece = 38, kLastCombatPiece = 40;

// Plays one MIDI file at a time (FluidSynth in the client; a fake in tests).
class MusicSequencer {
public:
    virtual ~MusicSequencer() = default;
    // Opens a piece; false when the file cannot be read as MIDI.
    virtual bool open(const std::string& path) = 0;
    // Starts the open piece; false when it cannot start.
    virtual bool start() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // True while the open piece is playing (started and not yet at its end).
    virtual bool isPlaying() const = 0;
    // 0 to 255, 255 is full volume.
    virtual void setVolume(uint8_t volume) = 0;
};

// What the music player takes from the rest of the client.
class MusicHost {
public:
    virtual ~MusicHost() = default;
    virtual bool playerExists() = 0;
    virtual bool warMode() = 0;
    virtual uint32_t random() = 0;
    // The full path of a file in the installation's music folder.
    virtual std::string musicPath(const char* file) = 0;
};

class CMusicPlayer {
public:
    CMusicPlayer(MusicHost& host, MusicSequencer& sequencer);
    ~CMusicPlayer();

    // Plays a piece; with `interrupt` an open piece is closed first. Failures are silent.
    bool play(uint16_t index, bool interrupt);
    // Plays the next piece in order, wrapping within the war, peace or whole range.
    void playNext();
    // Every world update: notices the end of a piece and, every 36th call, chooses music.
    void tick();
    // The Music setting: off closes the piece.
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    void setVolume(uint8_t volume);

    uint16_t current() const { return current_; }
    uint16_t next() const { return next_; }
    bool combatPlaying() const;

    static constexpr int kChoiceInterval = 36;

private:
    void closePiece();
    void choose();

    MusicHost& host_;
    MusicSequencer& sequencer_;
    int countdown_ = kChoiceInterval;
    uint16_t current_ = kNoPiece;
    uint16_t next_ = 0;
    bool enabled_ = true;
    bool started_ = false;  // the open piece was started (so its end can be noticed)
};

}  // namespace ks::audio
