// The copy dialog's rules on the main thread: the finishing steps never run
// while a question is on screen, and a cancel is never taken for success.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "core/copy_dialog.h"
#include "image_fixture.h"

namespace ks::welcome {
namespace {

namespace fs = std::filesystem;

// Answers every box with `answer`; while the box is up it runs the dialog's
// timer as a toolkit's nested main loop would, until the worker has ended.
class ReentrantUi final : public test::BoxOnlyUi {
public:
    Answer ask(const Box& box) override {
        captions.push_back(box.caption);
        for (int i = 0; i < 5000 && job->outcome() == CopyOutcome::Running; ++i) {
            if (i == 0) {
                // Let the worker go on behind the box, as if No had been pressed already.
                job->resume();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        statesDuringBox.push_back(dialog->onTimer());
        return answer;
    }

    CopyJob* job = nullptr;
    CopyDialog* dialog = nullptr;
    Answer answer = Answer::No;
    std::vector<std::string> captions;
    std::vector<CopyDialog::State> statesDuringBox;
};

CopyDialog::State runToEnd(CopyDialog& dialog) {
    CopyDialog::State s = CopyDialog::State::Open;
    for (int i = 0; i < 10000 && (s = dialog.onTimer()) == CopyDialog::State::Open; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return s;
}

struct DialogCase {
    const char* name;
    Answer quitAnswer;
    CopyDialog::State result;
    int finishingRuns;
};

class QuitWhileCopyEnds : public ::testing::TestWithParam<DialogCase> {};

TEST_P(QuitWhileCopyEnds, FinishesOnlyAfterTheQuestionAndOnlyForNo) {
    const DialogCase& c = GetParam();
    test::ImageFixture f;
    CopyPlan plan;
    plan.source = f.source;
    plan.destination = f.root / "game";
    fs::create_directories(plan.destination);
    plan.lists = {baseList()};
    CopyJob job(plan);
    ReentrantUi ui;
    ui.answer = c.quitAnswer;
    int finishing = 0;
    CopyDialog dialog(job, ui, [&] { return ++finishing > 0; });
    ui.job = &job;
    ui.dialog = &dialog;
    ASSERT_TRUE(dialog.start(0));  // Cancel is pressed at once
    EXPECT_EQ(runToEnd(dialog), c.result);
    EXPECT_EQ(ui.captions, std::vector<std::string>{"Quit Installing?"});
    EXPECT_EQ(ui.statesDuringBox, std::vector<CopyDialog::State>{CopyDialog::State::Open});
    EXPECT_EQ(finishing, c.finishingRuns);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitWhileCopyEnds,
                         ::testing::Values(DialogCase{"No", Answer::No, CopyDialog::State::Ok, 1},
                                           DialogCase{"Yes", Answer::Yes, CopyDialog::State::Cancel, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ks::welcome
