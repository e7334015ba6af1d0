#pragma once
// The scripted front end: every dialog and message box takes the next line of
// a script, in order. Something the script does not answer (a different
// dialog, another caption, an answer the box does not offer, the end of the
// script) stops the run; nothing is answered Yes by default. Everything shown
// is kept in a transcript.
//
// Script lines ("#" starts a comment):
//   menu play|reinstall|uninstall|exit      "Elvara Online"
//   type typical|advanced|quit              "Select Installation Type"
//   advanced game|directx|account|finish|back
//   size typical|minimum|maximum|back
//   folder PATH|default|back                "Choose Directory": Next with PATH typed into
//                                           the path box, Next with the path box as it
//                                           stands (the proposed folder unless a drive or
//                                           folder was chosen), or Back
//   drive MOUNTPOINT                        "Choose Directory": choose the drive listed
//                                           with this mount point (before "folder")
//   open NAME|..                            "Choose Directory": enter a subfolder of the
//                                           current folder, or the folder above it
//   account ok|next|back                    "KS Account Setup"
//   finished run|exit                       "Finished Installing"
//   copy [cancel-at PERCENT]                "Copying Files..."
//   box ok|cancel|yes|no|retry CAPTION      a message box with exactly this caption

#include <string>
#include <vector>

#include "core/ui.h"

namespace ks::welcome {

struct ScriptLine {
    int number = 0;
    std::string kind;  // menu, type, advanced, size, folder, drive, open, account, finished, copy, box
    std::string word;  // the answer
    std::string rest;  // box: the caption; folder, drive, open: the path or name; copy: the cancel point
};

// Parses a script; false with a message naming the bad line.
bool parseScript(const std::string& text, std::vector<ScriptLine>& out, std::string& error);

class ScriptedUi final : public WelcomeUi {
public:
    explicit ScriptedUi(std::vector<ScriptLine> script) : script_(std::move(script)) {}

    Answer ask(const Box& box) override;
    MenuChoice mainMenu() override;
    TypeChoice installType() override;
    AdvancedChoice advancedInstall() override;
    std::optional<InstallSize> installSize() override;
    std::optional<std::string> chooseDirectory(DirectoryChooser& chooser) override;
    AccountChoice accountSetup(bool nextStage) override;
    FinishedChoice finishedInstalling() override;
    bool copyFiles(CopyDialog& dialog) override;
    bool stopped() const override { return stopped_; }

    // Every line was used and nothing unscripted came up.
    bool completed() const { return !stopped_ && next_ == script_.size(); }
    const std::vector<std::string>& transcript() const { return transcript_; }
    std::string transcriptText() const;
    // Milliseconds between two timer calls of the copy dialog.
    void setCopyTick(int ms) { copyTickMs_ = ms; }

private:
    // The next line when it is of this kind; otherwise the run stops. What
    // was shown goes to the transcript first.
    const ScriptLine* take(const std::string& kind, const std::string& shown);
    // Carries out the "drive" and "open" lines that come next.
    void browse(DirectoryChooser& chooser);
    void fail(const std::string& why);

    std::vector<ScriptLine> script_;
    size_t next_ = 0;
    bool stopped_ = false;
    std::vector<std::string> transcript_;
    int copyTickMs_ = 5;
};

}  // namespace ks::welcome
