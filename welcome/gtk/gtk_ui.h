#pragma once
// The front end for people: the full-screen backdrop and every dialog of the
// flow as a modal GTK 3 dialog above it. Only the main thread calls GTK; the
// copy worker's questions reach it through the copy dialog's timer.

#include <filesystem>
#include <memory>

#include "core/art_files.h"
#include "core/ui.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _GdkPixbuf GdkPixbuf;

namespace ks::welcome {

class GtkUi final : public WelcomeUi {
public:
    GtkUi();
    ~GtkUi() override;

    void openBackdrop(const std::filesystem::path& artFolder) override;
    Answer ask(const Box& box) override;
    MenuChoice mainMenu() override;
    TypeChoice installType() override;
    AdvancedChoice advancedInstall() override;
    std::optional<InstallSize> installSize() override;
    std::optional<std::string> chooseDirectory(DirectoryChooser& chooser) override;
    AccountChoice accountSetup(bool nextStage) override;
    FinishedChoice finishedInstalling() override;
    bool copyFiles(CopyDialog& dialog) override;
    void typicalProgress(int step) override;

    // The backdrop window and its picture (nothing before openBackdrop, or
    // when the image has no picture for this desktop).
    GtkWidget* backdrop() const { return backdrop_; }
    GdkPixbuf* backdropPicture() const { return backdropPicture_; }

private:
    GtkWindow* parent() const;
    void makeProgressWindow();

    std::filesystem::path artFolder_;
    GtkWidget* backdrop_ = nullptr;
    GdkPixbuf* backdropPicture_ = nullptr;
    GtkWidget* progressWindow_ = nullptr;
    GtkWidget* stepLabels_[kStepCount] = {};
    GtkWidget* stepImages_[kStepCount] = {};
    GdkPixbuf* stepIcons_[kStepCount][2] = {};  // plain, current
};

}  // namespace ks::welcome
