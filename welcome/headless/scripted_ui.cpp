/*
 * Drives the installer from a parsed script instead of a person and records every dialog shown in
 * a transcript. parseScript turns the text into ScriptLine records, checking each kind and answer
 * against a fixed grammar. At run time each dialog method calls take, which logs what was shown
 * and hands out the next line only when its kind matches. On a mismatch fail records why and sets
 * stopped_; every later dialog then gives its give-up choice without using lines. chooseDirectory
 * first replays drive and open lines through browse, and copyFiles polls the copy dialog's timer
 * on the calling thread.
 */
#include "headless/scripted_ui.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "core/copy_dialog.h"
#include "core/directory_chooser.h"

namespace ks::welcome {
namespace {

// Each kind with its allowed answer words; an empty list marks a kind whose argument is parsed on
// its own (folder, drive, open, copy). The function-local static is built once, on first use.
const std::vector<std::pair<std::string, std::vector<std::string>>>& grammar() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> g = {
        {"menu", {"play", "reinstall", "uninstall", "exit"}},
        {"type", {"typical", "advanced", "quit"}},
        {"advanced", {"game", "directx", "account", "finish", "back"}},
        {"size", {"typical", "minimum", "maximum", "back"}},
        {"folder", {}},
        {"drive", {}},
        {"open", {}},
        {"account", {"ok", "next", "back"}},
        {"finished", {"run", "exit"}},
        {"copy", {}},
        {"box", {"ok", "cancel", "yes", "no", "retry"}},
    };
    return g;
}

// Strips carriage returns too, so scripts with CRLF line ends parse; a blank line becomes empty.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Line ends and tabs written as \n and \t, so that a transcript line is one message.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c);
    return out;
}

const char* buttonsName(Buttons b) {
    switch (b) {
    case Buttons::Ok: return "OK";
    case Buttons::OkCancel: return "OK/Cancel";
    case Buttons::YesNo: return "Yes/No";
    case Buttons::YesNoCancel: return "Yes/No/Cancel";
    case Buttons::RetryCancel: return "Retry/Cancel";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

// Whether the box shows a button for this answer; a script may pick only a shown one.
bool offered(Buttons b, Answer a) {
    switch (b) {
    case Buttons::Ok: return a == Answer::Ok;
    case Buttons::OkCancel: return a == Answer::Ok || a == Answer::Cancel;
    case Buttons::YesNo: return a == Answer::Yes || a == Answer::No;
    case Buttons::YesNoCancel: return a == Answer::Yes || a == Answer::No || a == Answer::Cancel;
    case Buttons::RetryCancel: return a == Answer::Retry || a == Answer::Cancel;
    }
    return false;
}

// The answer that gives up: never Yes.
Answer safest(Buttons b) {
    // OkCancel, YesNoCancel and RetryCancel all give Cancel; a lone OK has no other choice.
    switch (b) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    default: return Answer::Cancel;
    }
}

}  // namespace

// error must be empty on entry, since any text in it fails the first line. Numbers count every
// physical line, blanks and comments included, so a message points at the text as written. Parsing
// stops at the first bad line; out keeps the lines accepted before it.
bool parseScript(const std::string& text, std::vector<ScriptLine>& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A # anywhere cuts the rest of the line, so no caption or path can contain one.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        ScriptLine l;
        l.number = number;
        // The kind is the first word; with no space the whole line is the kind and rest is empty.
        size_t space = line.find(' ');
        l.kind = line.substr(0, space);
        std::string rest = space == std::string::npos ? "" : trim(line.substr(space + 1));
        auto rule = std::find_if(grammar().begin(), grammar().end(), [&](auto& g) { return g.first == l.kind; });
        if (rule == grammar().end()) {
            error = "line " + std::to_string(number) + ": unknown kind '" + l.kind + "'";
            return false;
        }
        if (l.kind == "folder") {
            // word is back or default only when that is the whole argument, otherwise path; rest
            // always keeps the raw text.
            l.word = rest == "back" || rest == "default" ? rest : "path";
            l.rest = rest;
            if (rest.empty()) error = "line " + std::to_string(number) + ": folder needs a path, default or back";
        } else if (l.kind == "drive" || l.kind == "open") {
            l.word = "path";
            l.rest = rest;
            if (rest.empty()) error = "line " + std::to_string(number) + ": " + l.kind + " needs a mount point or name";
        } else if (l.kind == "copy") {
            l.word = "copy";
            if (!rest.empty()) {
                int percent = -1;
                // The argument must begin with "cancel-at "; atoi reads what follows its ten
                // characters, so "cancel-at 40" stores "40". Any other argument leaves -1 and
                // fails, and a bare copy leaves rest empty.
                if (rest.rfind("cancel-at ", 0) == 0) percent = std::atoi(rest.c_str() + 10);
                if (percent < 0 || percent > 100) error = "line " + std::to_string(number) + ": copy [cancel-at PERCENT]";
                l.rest = std::to_string(percent);
            }
        } else {
            // Other kinds: the first word is the answer and the remainder is rest, which only box
            // may carry, as its caption with spaces kept.
            size_t sp = rest.find(' ');
            l.word = rest.substr(0, sp);
            l.rest = sp == std::string::npos ? "" : trim(rest.substr(sp + 1));
            const auto& words = rule->second;
            if (std::find(words.begin(), words.end(), l.word) == words.end())
                error = "line " + std::to_string(number) + ": '" + l.word + "' is no answer to " + l.kind;
            else if (l.kind == "box" && l.rest.empty())
                error = "line " + std::to_string(number) + ": box needs the caption it answers";
            else if (l.kind != "box" && !l.rest.empty())
                error = "line " + std::to_string(number) + ": unexpected text after the answer";
        }
        if (!error.empty()) return false;
        out.push_back(l);
    }
    return true;
}

// Nothing clears stopped_, so the first unscripted moment ends all answering for the run.
void ScriptedUi::fail(const std::string& why) {
    transcript_.push_back("UNSCRIPTED: " + why);
    stopped_ = true;
}

// What was shown is logged even after a stop, so the transcript lists every dialog the flow
// reached. A mismatched line is not used up, so completed() stays false.
const ScriptLine* ScriptedUi::take(const std::string& kind, const std::string& shown) {
    if (!shown.empty()) transcript_.push_back(shown);
    if (stopped_) return nullptr;
    if (next_ >= script_.size()) {
        fail("the script has ended");
        return nullptr;
    }
    const ScriptLine& line = script_[next_];
    if (line.kind != kind) {
        fail("line " + std::to_string(line.number) + " answers '" + line.kind + "'");
        return nullptr;
    }
    ++next_;
    return &line;
}

Answer ScriptedUi::ask(const Box& box) {
    const ScriptLine* line =
        take("box", "box [" + box.caption + "] (" + buttonsName(box.buttons) + ") " + oneLine(box.text));
    if (!line) return safest(box.buttons);
    // The caption must match exactly, so an answer meant for one box cannot answer another.
    if (line->rest != box.caption) {
        fail("line " + std::to_string(line->number) + " answers the box '" + line->rest + "'");
        return safest(box.buttons);
    }
    // The parser allows only box words here, so anything not ok, cancel, yes or retry is no.
    Answer a = line->word == "ok" ? Answer::Ok : line->word == "cancel" ? Answer::Cancel
             : line->word == "yes" ? Answer::Yes : line->word == "retry" ? Answer::Retry : Answer::No;
    if (!offered(box.buttons, a)) {
        fail("line " + std::to_string(line->number) + ": the box does not offer '" + line->word + "'");
        return safest(box.buttons);
    }
    // Appends the answer to the entry take just pushed for this box.
    transcript_.back() += " -> " + line->word;
    return a;
}

MenuChoice ScriptedUi::mainMenu() {
    const ScriptLine* l = take("menu", "dialog [Elvara Online]");
    if (!l) return MenuChoice::Exit;
    return l->word == "play" ? MenuChoice::PlayKs : l->word == "reinstall" ? MenuChoice::Reinstall
         : l->word == "uninstall" ? MenuChoice::Uninstall : MenuChoice::Exit;
}

TypeChoice ScriptedUi::installType() {
    const ScriptLine* l = take("type", "dialog [Select Installation Type]");
    if (!l) return TypeChoice::Quit;
    return l->word == "typical" ? TypeChoice::Typical : l->word == "advanced" ? TypeChoice::Advanced : TypeChoice::Quit;
}

AdvancedChoice ScriptedUi::advancedInstall() {
    const ScriptLine* l = take("advanced", "dialog [Advanced Install]");
    if (!l) return AdvancedChoice::Back;
    return l->word == "game" ? AdvancedChoice::InstallGame : l->word == "directx" ? AdvancedChoice::InstallDirectX
         : l->word == "account" ? AdvancedChoice::SetupAccount : l->word == "finish" ? AdvancedChoice::Finish
         : AdvancedChoice::Back;
}

std::optional<InstallSize> ScriptedUi::installSize() {
    const ScriptLine* l = take("size", "dialog [Selection Installation Size]");
    // Both Back and a stopped run give nullopt.
    if (!l || l->word == "back") return std::nullopt;
    return l->word == "minimum" ? InstallSize::Minimum : l->word == "maximum" ? InstallSize::Maximum : InstallSize::Typical;
}

void ScriptedUi::browse(DirectoryChooser& chooser) {
    // Drive and open lines are read here directly rather than through take, so they are optional;
    // the first line of another kind is left for take.
    while (!stopped_ && next_ < script_.size() && (script_[next_].kind == "drive" || script_[next_].kind == "open")) {
        const ScriptLine& l = script_[next_++];
        transcript_.push_back(l.kind + " " + l.rest);
        bool entered = false;
        if (l.kind == "drive") {
            const auto& drives = chooser.drives();
            // Drives are matched by exact mount point text, then chosen by index.
            auto it = std::find_if(drives.begin(), drives.end(), [&](const Drive& d) { return d.mountPoint == l.rest; });
            if (it == drives.end()) {
                fail("line " + std::to_string(l.number) + ": no drive is listed at " + l.rest);
                return;
            }
            entered = chooser.chooseDrive(size_t(it - drives.begin()));
        } else if (l.rest == "..") {
            const auto& open = chooser.openFolders();
            // ".." opens the entry before the last in openFolders; with one folder open nothing is
            // entered.
            entered = open.size() > 1 && chooser.openFolder(open[open.size() - 2]);
        } else {
            entered = chooser.openSubfolder(l.rest);
        }
        // A refused step does not stop the run; the folder the chooser is still in is logged.
        transcript_.push_back(std::string(entered ? "  entered " : "  not entered; still in ") + chooser.folder().string());
    }
}

std::optional<std::string> ScriptedUi::chooseDirectory(DirectoryChooser& chooser) {
    transcript_.push_back("dialog [Choose Directory] proposing " + chooser.pathBox());
    browse(chooser);
    // Empty shown text, since the dialog was logged before browsing.
    const ScriptLine* l = take("folder", "");
    if (!l || l->word == "back") return std::nullopt;
    // default takes the path box as it stands after any browsing; a typed path is returned as
    // written.
    return l->word == "default" ? chooser.pathBox() : l->rest;
}

// nextStage enables Next, otherwise OK; picking the disabled one stops the run and returns Back.
AccountChoice ScriptedUi::accountSetup(bool nextStage) {
    const ScriptLine* l = take("account", std::string("dialog [KS Account Setup] with ") + (nextStage ? "Next" : "OK"));
    if (!l) return AccountChoice::Back;
    AccountChoice c = l->word == "ok" ? AccountChoice::Ok : l->word == "next" ? AccountChoice::Next : AccountChoice::Back;
    // Only one of OK and Next is enabled at a time.
    if ((c == AccountChoice::Ok && nextStage) || (c == AccountChoice::Next && !nextStage)) {
        fail("line " + std::to_string(l->number) + ": '" + l->word + "' is not enabled");
        return AccountChoice::Back;
    }
    return c;
}

FinishedChoice ScriptedUi::finishedInstalling() {
    const ScriptLine* l = take("finished", "dialog [Finished Installing]");
    // A stop or a missing line counts as Exit, never RunKs.
    return l && l->word == "run" ? FinishedChoice::RunKs : FinishedChoice::Exit;
}

bool ScriptedUi::copyFiles(CopyDialog& dialog) {
    const ScriptLine* l = take("copy", "dialog [Copying Files...]");
    // rest holds the cancel percent or is empty; -1 means no cancel point, and "copy cancel-at 40"
    // gives 40.
    int cancelPoint = l && !l->rest.empty() ? std::atoi(l->rest.c_str()) : -1;
    if (!l) {
        // When stopped, the dialog is still closed through onClose and the copy counts as failed.
        dialog.onClose();
        return false;
    }
    // When start fails nothing more is logged.
    if (!dialog.start(cancelPoint)) return false;
    CopyDialog::State state;
    // Polls onTimer every copyTickMs_ until the state leaves Open; a stop raised in the meantime
    // closes the dialog.
    while ((state = dialog.onTimer()) == CopyDialog::State::Open) {
        if (stopped_) {
            state = dialog.onClose();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(copyTickMs_));
    }
    CopyProgress p = dialog.progress();
    // Every state other than Ok is logged as Cancel and returns false.
    transcript_.push_back("copy closed with " + std::string(state == CopyDialog::State::Ok ? "OK" : "Cancel") + " at " +
                          std::to_string(p.totalPercent()) + "% of " + std::to_string(p.totalBytes) + " bytes");
    return state == CopyDialog::State::Ok;
}

std::string ScriptedUi::transcriptText() const {
    std::string out;
    // Each entry ends with a newline, the last one too.
    for (const std::string& l : transcript_) out += l + "\n";
    return out;
}

}  // namespace ks::welcome
