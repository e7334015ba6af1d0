#pragma once
// "Copying Files...": what the dialog does, apart from drawing it. The front
// end calls onTimer() every 250 ms, onCancel() for the Cancel button and
// onClose() when the window is closed. Questions of the worker are asked here,
// on the main thread; the finishing steps run only once the worker has ended
// with everything copied and no question is open.

#include <functional>

#include "core/copy_job.h"
#include "core/ui.h"

namespace ks::welcome {

class CopyDialog {
public:
    enum class State { Open, Ok, Cancel };
    // Runs on the main thread after the last file; false fails the dialog.
    using Finishing = std::function<bool()>;

    CopyDialog(CopyJob& job, WelcomeUi& ui, Finishing finishing);

    // Starts the worker when the dialog opens; false (and the state Cancel)
    // when it cannot start. A scripted run may first set the point where
    // Cancel is pressed (percent of the total).
    bool start(int cancelPoint = -1);
    State onTimer();
    State onCancel();
    // Closing the window: sets abort and waits for the worker, which stops
    // within one buffer and deletes its partial file.
    State onClose();

    State state() const { return state_; }
    CopyProgress progress() const { return job_.progress(); }
    static constexpr int kTimerMs = 250;

private:
    Answer askOnMainThread(const Box& box);

    CopyJob& job_;
    WelcomeUi& ui_;
    Finishing finishing_;
    State state_ = State::Open;
    bool questionOpen_ = false;
};

// The box for a question of the worker.
Box boxFor(const CopyQuestion& question);

}  // namespace ks::welcome
