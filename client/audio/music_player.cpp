/*
 * Plays background music one piece at a time on a MusicSequencer. play() opens and starts a piece
 * and records current_ and started_. tick() runs each world update: when the sequencer reports
 * that a started piece has ended, it closes it and plays next_. Every kChoiceInterval calls, it
 * also chooses music by war or peace. closePiece resets current_, so the same piece can be asked
 * for again.
 */
#include "audio/music_player.h"

namespace ks::audio {

CMusicPlayer::CMusicPlayer(MusicHost& host, MusicSequencer& sequencer) : host_(host), sequencer_(sequencer) {}

CMusicPlayer::~CMusicPlayer() { closePiece(); }

void CMusicPlayer::closePiece() {
    sequencer_.close();
    // A closed piece is no longer the current one, so asking for it again plays it.
    current_ = kNoPiece;
    started_ = false;
}

bool CMusicPlayer::play(uint16_t index, bool interrupt) {
    if (index >= kMusicCount) return false;
    // Asking for the current piece succeeds without restarting it, and so does any request while
    // the music is disabled.
    if (!enabled_ || index == current_) return true;
    if (sequencer_.isOpen()) {
        if (!interrupt) return false;
        closePiece();
    }
    if (!sequencer_.open(host_.musicPath(kMusicFiles[index]))) return false;
    if (!sequencer_.start()) {
        closePiece();
        return false;
    }
    current_ = index;
    started_ = true;
    return true;
}

void CMusicPlayer::playNext() {
    // next_ moves on only when play succeeds; a refusal, such as an open piece without interrupt,
    // retries the same index next time.
    if (!play(next_, false)) return;
    ++next_;
    // Wrapping examples: with no player, every piece is cycled; in war mode, 41 wraps to 38; in
    // peace, 9 wraps to 0, so only pieces 0 to 8 are cycled.
    if (!host_.playerExists()) {
        if (next_ > kMusicCount - 1) next_ = 0;
    } else if (host_.warMode()) {
        if (next_ > kLastCombatPiece) next_ = kFirstCombatPiece;
    } else if (next_ > kStartupPiece) {
        next_ = 0;
    }
}

bool CMusicPlayer::combatPlaying() const {
    return sequencer_.isPlaying() && current_ >= kFirstCombatPiece && current_ <= kLastCombatPiece;
}

void CMusicPlayer::tick() {
    // The end of a piece closes it and starts the next one in order.
    if (started_ && !sequencer_.isPlaying()) {
        closePiece();
        playNext();
    }
    // Starting from 36, choose() runs on the 36th call and then once every 36 calls after that.
    if (--countdown_ > 0) return;
    countdown_ = kChoiceInterval;
    if (enabled_ && host_.playerExists()) choose();
}

void CMusicPlayer::choose() {
    bool combat = combatPlaying();
    if (host_.warMode()) {
        // random() % 3 gives pieces 38 to 40. With interrupt set, any peace piece is replaced.
        if (!combat) play(uint16_t(kFirstCombatPiece + host_.random() % 3), true);
        return;
    }
    if (!combat && sequencer_.isPlaying()) return;
    // A peace piece that is still playing was kept by the return above. Combat music is
    // interrupted here and replaced by a random piece from 0 to 8.
    play(uint16_t(host_.random() % 9), combat);
}

void CMusicPlayer::setEnabled(bool on) {
    if (!on) closePiece();
    enabled_ = on;
}

void CMusicPlayer::setVolume(uint8_t volume) { sequencer_.setVolume(volume); }

}  // namespace ks::audio
