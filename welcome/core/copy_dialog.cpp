/*
 * Turns the dialog's main-thread events into calls on a CopyJob. onTimer passes on the worker's
 * questions and maps its outcome to Ok or Cancel, running the finishing step after a full copy.
 * onCancel pauses the worker while the user decides, and onClose aborts the worker and joins it.
 * questionOpen_ stops an event that arrives while a box is open from opening another.
 */
#include "core/copy_dialog.h"

#include <cstring>

#include "core/texts.h"

namespace ks::welcome {

Box boxFor(const CopyQuestion& q) {
    // A full disk offers OK (copy the file again) or Cancel; any other error offers Yes (skip the
    // file) or No.
    if (q.kind == CopyQuestionKind::NotEnoughRoom) return {text::kNotEnoughRoomCaption, text::kNotEnoughRoom, Buttons::OkCancel};
    std::string name = q.fileName;
    return {text::kCopyErrorCaption, text::copyError(name, std::strerror(q.error)), Buttons::YesNo};
}

CopyDialog::CopyDialog(CopyJob& job, WelcomeUi& ui, Finishing finishing)
    : job_(job), ui_(ui), finishing_(std::move(finishing)) {}

bool CopyDialog::start(int cancelPoint) {
    job_.setCancelPoint(cancelPoint);
    if (job_.start()) return true;
    state_ = State::Cancel;
    return false;
}

Answer CopyDialog::askOnMainThread(const Box& box) {
    questionOpen_ = true;
    Answer a = ui_.ask(box);
    questionOpen_ = false;
    return a;
}

CopyDialog::State CopyDialog::onTimer() {
    // A front end may run its timer while a question is on screen: nothing happens then.
    if (state_ != State::Open || questionOpen_) return state_;
    if (job_.takeCancelPoint()) return onCancel();
    if (auto q = job_.question()) {
        Answer a = askOnMainThread(boxFor(*q));
        job_.answer(a == Answer::Ok || a == Answer::Yes);
        return state_;
    }
    switch (job_.outcome()) {
    case CopyOutcome::Running: return state_;
    case CopyOutcome::Done:
        job_.wait();
        // A finishing step that returns false makes a complete copy end as Cancel; without one the
        // state is Ok.
        state_ = finishing_ && !finishing_() ? State::Cancel : State::Ok;
        return state_;
    case CopyOutcome::Cancelled:
    case CopyOutcome::Failed:
        job_.wait();
        state_ = State::Cancel;
        return state_;
    }
    return state_;
}

CopyDialog::State CopyDialog::onCancel() {
    if (state_ != State::Open || questionOpen_) return state_;
    job_.pause();
    Answer a = askOnMainThread({text::kQuitInstallingCaption, text::kQuitCopying, Buttons::YesNo});
    if (a == Answer::Yes) {
        job_.abort();
        job_.wait();
        state_ = State::Cancel;
    } else {
        job_.resume();
    }
    return state_;
}

CopyDialog::State CopyDialog::onClose() {
    job_.abort();
    job_.wait();
    if (state_ == State::Open) state_ = State::Cancel;
    return state_;
}

}  // namespace ks::welcome
