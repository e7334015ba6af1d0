#pragma once
// The front end for people: every dialog of the flow as a modal GTK 3 dialog.
// Only the main thread calls GTK; the copy worker's questions reach it through
// the copy dialog's timer.

#include <memory>

#include "core/ui.h"

typedef struct _GtkWidget GtkWidget;

namespace ks::welcome {

class GtkUi final : public WelcomeUi {
public:
    GtkUi();
    ~GtkUi() override;

    Answer ask(const Box& box) override;
    MenuChoice mainMenu() override;
    TypeChoice installType() override;
    AdvancedChoice advancedInstall() override;
    std::optional<InstallSize> installSize() override;
    std::optional<std::string> chooseDirectory(const std::string& proposed) override;
    AccountChoice accountSetup(bool nextStage) override;
    FinishedChoice finishedInstalling() override;
    bool copyFiles(CopyDialog& dialog) override;
    void typicalProgress(int step) override;

private:
    GtkWidget* progressWindow_ = nullptr;
    GtkWidget* stepLabels_[6] = {};
};

}  // namespace ks::welcome
