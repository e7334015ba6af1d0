#include "gtk/gtk_ui.h"

#include <gtk/gtk.h>

#include <string>
#include <utility>
#include <vector>

#include "core/copy_dialog.h"
#include "core/texts.h"
#include "front_ends.h"

namespace ks::welcome {
namespace {

// A modal dialog of the flow: a caption, lines of text, a help line that
// follows the mouse over the buttons, and a row of buttons with responses.
struct ButtonSpec {
    const char* label;
    int response;
    const char* help = nullptr;
    bool enabled = true;
};

GtkWidget* newDialog(const char* caption) {
    GtkWidget* d = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(d), caption);
    gtk_window_set_position(GTK_WINDOW(d), GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(GTK_WINDOW(d), FALSE);
    gtk_container_set_border_width(GTK_CONTAINER(d), 12);
    return d;
}

GtkWidget* content(GtkWidget* d) { return gtk_dialog_get_content_area(GTK_DIALOG(d)); }

GtkWidget* addText(GtkWidget* box, const std::string& text, bool wrap = false) {
    GtkWidget* l = gtk_label_new(text.c_str());
    gtk_label_set_xalign(GTK_LABEL(l), 0);
    if (wrap) {
        gtk_label_set_line_wrap(GTK_LABEL(l), TRUE);
        gtk_label_set_max_width_chars(GTK_LABEL(l), 60);
    }
    gtk_box_pack_start(GTK_BOX(box), l, FALSE, FALSE, 2);
    return l;
}

void showHelp(GtkWidget* button, GdkEvent*, gpointer label) {
    const char* help = static_cast<const char*>(g_object_get_data(G_OBJECT(button), "help"));
    if (help) gtk_label_set_text(GTK_LABEL(label), help);
}

void showDefaultHelp(GtkWidget*, GdkEvent*, gpointer label) {
    const char* help = static_cast<const char*>(g_object_get_data(G_OBJECT(label), "default-help"));
    if (help) gtk_label_set_text(GTK_LABEL(label), help);
}

// A help box showing `fallback` until the mouse is over a button with its own help.
GtkWidget* addHelp(GtkWidget* box, const char* fallback) {
    GtkWidget* frame = gtk_frame_new(nullptr);
    GtkWidget* l = gtk_label_new(fallback);
    gtk_label_set_line_wrap(GTK_LABEL(l), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(l), 48);
    gtk_label_set_lines(GTK_LABEL(l), 4);
    g_object_set_data(G_OBJECT(l), "default-help", const_cast<char*>(fallback));
    gtk_container_add(GTK_CONTAINER(frame), l);
    gtk_box_pack_end(GTK_BOX(box), frame, FALSE, FALSE, 6);
    return l;
}

GtkWidget* addButton(GtkWidget* dialog, const ButtonSpec& b, GtkWidget* help) {
    GtkWidget* w = gtk_dialog_add_button(GTK_DIALOG(dialog), b.label, b.response);
    gtk_widget_set_sensitive(w, b.enabled);
    if (help && b.help) {
        g_object_set_data(G_OBJECT(w), "help", const_cast<char*>(b.help));
        g_signal_connect(w, "enter-notify-event", G_CALLBACK(showHelp), help);
        g_signal_connect(w, "leave-notify-event", G_CALLBACK(showDefaultHelp), help);
    }
    return w;
}

// Shows the dialog and returns the response; the dialog is destroyed.
int runDialog(GtkWidget* d, int defaultResponse = GTK_RESPONSE_NONE) {
    if (defaultResponse != GTK_RESPONSE_NONE) gtk_dialog_set_default_response(GTK_DIALOG(d), defaultResponse);
    gtk_widget_show_all(d);
    int r = gtk_dialog_run(GTK_DIALOG(d));
    gtk_widget_destroy(d);
    return r;
}

// A dialog of lines of text and buttons, with an optional help box.
int choose(const char* caption, const std::vector<std::string>& lines, const std::vector<ButtonSpec>& buttons,
           const char* defaultHelp = nullptr, int defaultResponse = GTK_RESPONSE_NONE) {
    GtkWidget* d = newDialog(caption);
    GtkWidget* box = content(d);
    for (const std::string& l : lines) addText(box, l);
    GtkWidget* help = defaultHelp ? addHelp(box, defaultHelp) : nullptr;
    for (const ButtonSpec& b : buttons) addButton(d, b, help);
    return runDialog(d, defaultResponse);
}

struct CopyWidgets {
    CopyDialog* dialog;
    GtkWidget* window;
    GtkWidget* fileBar;
    GtkWidget* totalBar;
    GtkWidget* from;
    GtkWidget* to;
};

void showProgress(CopyWidgets& w) {
    CopyProgress p = w.dialog->progress();
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(w.fileBar), p.filePercent() / 100.0);
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(w.totalBar), p.totalPercent() / 100.0);
    gtk_label_set_text(GTK_LABEL(w.from), p.from.c_str());
    gtk_label_set_text(GTK_LABEL(w.to), p.to.c_str());
}

void closeWhenDone(CopyWidgets& w, CopyDialog::State s) {
    if (s == CopyDialog::State::Open) return;
    gtk_dialog_response(GTK_DIALOG(w.window), s == CopyDialog::State::Ok ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
}

gboolean copyTimer(gpointer data) {
    auto& w = *static_cast<CopyWidgets*>(data);
    showProgress(w);
    closeWhenDone(w, w.dialog->onTimer());
    return G_SOURCE_CONTINUE;
}

void copyCancel(GtkWidget*, gpointer data) {
    auto& w = *static_cast<CopyWidgets*>(data);
    closeWhenDone(w, w.dialog->onCancel());
}

Answer answerFor(int response) {
    switch (response) {
    case GTK_RESPONSE_OK: return Answer::Ok;
    case GTK_RESPONSE_YES: return Answer::Yes;
    case GTK_RESPONSE_NO: return Answer::No;
    default: return Answer::Cancel;
    }
}

enum Response { kFirst = 1, kSecond, kThird, kFourth, kFifth, kSixth };

}  // namespace

GtkUi::GtkUi() = default;

GtkUi::~GtkUi() {
    if (progressWindow_) gtk_widget_destroy(progressWindow_);
}

Answer GtkUi::ask(const Box& box) {
    GtkButtonsType buttons = box.buttons == Buttons::Ok         ? GTK_BUTTONS_OK
                             : box.buttons == Buttons::OkCancel ? GTK_BUTTONS_OK_CANCEL
                                                                : GTK_BUTTONS_YES_NO;
    GtkWidget* d = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, buttons, "%s", box.text.c_str());
    gtk_window_set_title(GTK_WINDOW(d), box.caption.c_str());
    gtk_window_set_position(GTK_WINDOW(d), GTK_WIN_POS_CENTER);
    if (box.buttons == Buttons::YesNoCancel) gtk_dialog_add_button(GTK_DIALOG(d), "Cancel", GTK_RESPONSE_CANCEL);
    int r = gtk_dialog_run(GTK_DIALOG(d));
    gtk_widget_destroy(d);
    Answer a = answerFor(r);
    // Closing the box answers its most careful choice.
    if (r == GTK_RESPONSE_DELETE_EVENT) a = box.buttons == Buttons::Ok ? Answer::Ok : box.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    return a;
}

MenuChoice GtkUi::mainMenu() {
    int r = choose("Elvara Online",
                   {"Welcome to Elvara Online.", "Please select the option you", "would like to perform:"},
                   {{"Play KS", kFirst}, {"Reinstall", kSecond}, {"Uninstall", kThird}, {"Exit", kFourth}});
    return r == kFirst ? MenuChoice::PlayKs : r == kSecond ? MenuChoice::Reinstall : r == kThird ? MenuChoice::Uninstall
                                                                                               : MenuChoice::Exit;
}

TypeChoice GtkUi::installType() {
    int r = choose("Select Installation Type",
                   {"Welcome to the Elvara Online", "installation program.", "Please select the type of",
                    "installation you would like to", "perform:"},
                   {{"_Typical", kFirst, text::kHelp10}, {"_Advanced", kSecond, text::kHelp9}, {"_Quit", kThird, text::kHelp31}},
                   text::kHelp11, kFirst);
    return r == kFirst ? TypeChoice::Typical : r == kSecond ? TypeChoice::Advanced : TypeChoice::Quit;
}

AdvancedChoice GtkUi::advancedInstall() {
    // The component buttons stand in a column, each answering the dialog.
    GtkWidget* d = newDialog("Advanced Install");
    GtkWidget* box = content(d);
    GtkWidget* help = addHelp(box, text::kHelp8);
    const ButtonSpec buttons[] = {
        {"Install Elvara Online", kFirst, text::kHelp1},
        {"Install DirectX 3.0", kSecond, text::kHelp4},
        {"Install Internet Service Provider", kSixth, text::kHelp2, false},
        {"Install Web Browser", kSixth, text::kHelp3, false},
        {"Setup Account", kThird, text::kHelp5},
        {"Finish", kFourth, text::kHelp6},
    };
    for (const ButtonSpec& b : buttons) {
        GtkWidget* w = gtk_button_new_with_label(b.label);
        gtk_widget_set_sensitive(w, b.enabled);
        g_object_set_data(G_OBJECT(w), "response", GINT_TO_POINTER(b.response));
        g_object_set_data(G_OBJECT(w), "help", const_cast<char*>(b.help));
        g_signal_connect(w, "clicked", G_CALLBACK(+[](GtkWidget* button, gpointer dlg) {
                             gtk_dialog_response(GTK_DIALOG(dlg), GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "response")));
                         }),
                         d);
        g_signal_connect(w, "enter-notify-event", G_CALLBACK(showHelp), help);
        g_signal_connect(w, "leave-notify-event", G_CALLBACK(showDefaultHelp), help);
        gtk_box_pack_start(GTK_BOX(box), w, FALSE, FALSE, 2);
    }
    addButton(d, {"< Back", kFifth, text::kHelp19}, help);
    int r = runDialog(d);
    return r == kFirst ? AdvancedChoice::InstallGame : r == kSecond ? AdvancedChoice::InstallDirectX
         : r == kThird ? AdvancedChoice::SetupAccount : r == kFourth ? AdvancedChoice::Finish : AdvancedChoice::Back;
}

std::optional<InstallSize> GtkUi::installSize() {
    GtkWidget* d = newDialog("Selection Installation Size");
    GtkWidget* box = content(d);
    addText(box, "Please select the desired installation size.");
    GtkWidget* help = addHelp(box, text::kHelp12);
    const std::pair<const char*, const char*> options[] = {
        {"Minimum", text::kHelp16}, {"Typical", text::kHelp15}, {"Maximum", text::kHelp17}};
    GtkWidget* radios[3] = {};
    for (int i = 0; i < 3; ++i) {
        radios[i] = gtk_radio_button_new_with_label_from_widget(i ? GTK_RADIO_BUTTON(radios[0]) : nullptr, options[i].first);
        g_object_set_data(G_OBJECT(radios[i]), "help", const_cast<char*>(options[i].second));
        g_signal_connect(radios[i], "enter-notify-event", G_CALLBACK(showHelp), help);
        g_signal_connect(radios[i], "leave-notify-event", G_CALLBACK(showDefaultHelp), help);
        gtk_box_pack_start(GTK_BOX(box), radios[i], FALSE, FALSE, 2);
    }
    // Nothing chosen is not a size: Typical is chosen to begin with.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(radios[1]), TRUE);
    addButton(d, {"< Back", kSecond, text::kHelp19}, help);
    addButton(d, {"Next >", kFirst, text::kHelp18}, help);
    gtk_widget_show_all(d);
    int r = gtk_dialog_run(GTK_DIALOG(d));
    std::optional<InstallSize> size;
    if (r == kFirst)
        size = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(radios[0]))   ? InstallSize::Minimum
               : gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(radios[2])) ? InstallSize::Maximum
                                                                            : InstallSize::Typical;
    gtk_widget_destroy(d);
    return size;
}

std::optional<std::string> GtkUi::chooseDirectory(const std::string& proposed) {
    GtkWidget* d = newDialog("Choose Directory");
    GtkWidget* box = content(d);
    addText(box, "Please select or type the name of the");
    addText(box, "directory to which you would like to install");
    addText(box, "Elvara Online.");
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), proposed.c_str());
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 50);
    gtk_box_pack_start(GTK_BOX(box), entry, FALSE, FALSE, 4);
    GtkWidget* chooser = gtk_file_chooser_widget_new(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
    gtk_widget_set_size_request(chooser, 520, 300);
    gtk_box_pack_start(GTK_BOX(box), chooser, TRUE, TRUE, 4);
    g_signal_connect(chooser, "selection-changed", G_CALLBACK(+[](GtkFileChooser* c, gpointer e) {
                         if (gchar* f = gtk_file_chooser_get_filename(c)) {
                             gtk_entry_set_text(GTK_ENTRY(e), f);
                             g_free(f);
                         }
                     }),
                     entry);
    addButton(d, {"< Back", kSecond}, nullptr);
    addButton(d, {"Next >", kFirst}, nullptr);
    gtk_widget_show_all(d);
    int r = gtk_dialog_run(GTK_DIALOG(d));
    std::optional<std::string> folder;
    if (r == kFirst) folder = gtk_entry_get_text(GTK_ENTRY(entry));
    gtk_widget_destroy(d);
    return folder;
}

AccountChoice GtkUi::accountSetup(bool nextStage) {
    GtkWidget* d = newDialog("KS Account Setup");
    GtkWidget* box = content(d);
    addText(box, text::kAccountUpper, true);
    GtkWidget* ok = gtk_button_new_with_label("OK");
    gtk_widget_set_sensitive(ok, !nextStage);
    g_signal_connect(ok, "clicked", G_CALLBACK(+[](GtkWidget*, gpointer dlg) { gtk_dialog_response(GTK_DIALOG(dlg), kFirst); }), d);
    gtk_box_pack_start(GTK_BOX(box), ok, FALSE, FALSE, 6);
    addText(box, text::kAccountLower, true);
    addButton(d, {"< Back", kThird}, nullptr);
    addButton(d, {"Next >", kSecond, nullptr, nextStage}, nullptr);
    int r = runDialog(d);
    return r == kFirst ? AccountChoice::Ok : r == kSecond ? AccountChoice::Next : AccountChoice::Back;
}

FinishedChoice GtkUi::finishedInstalling() {
    int r = choose("Finished Installing",
                   {"Elvara Online Installation Complete.", "You may run Elvara Online in the future by selecting",
                    "the program icon in the Programs menu.",
                    "Click \"Run KS\" to play Elvara Online now, or click \"Exit\" to quit."},
                   {{"Run KS", kFirst}, {"Exit", kSecond}}, nullptr, kFirst);
    return r == kFirst ? FinishedChoice::RunKs : FinishedChoice::Exit;
}

bool GtkUi::copyFiles(CopyDialog& dialog) {
    GtkWidget* d = newDialog("Copying Files...");
    GtkWidget* box = content(d);
    CopyWidgets w{&dialog, d, gtk_progress_bar_new(), gtk_progress_bar_new(), nullptr, nullptr};
    addText(box, "Copying From:");
    w.from = addText(box, "");
    addText(box, "To:");
    w.to = addText(box, "");
    for (GtkWidget* l : {w.from, w.to}) gtk_label_set_ellipsize(GTK_LABEL(l), PANGO_ELLIPSIZE_START);
    gtk_widget_set_size_request(d, 480, -1);
    gtk_box_pack_start(GTK_BOX(box), w.fileBar, FALSE, FALSE, 4);
    gtk_box_pack_start(GTK_BOX(box), w.totalBar, FALSE, FALSE, 4);
    // Cancel asks first; it is no response of the dialog itself.
    GtkWidget* cancel = gtk_button_new_with_label("Cancel");
    g_signal_connect(cancel, "clicked", G_CALLBACK(copyCancel), &w);
    gtk_box_pack_end(GTK_BOX(box), cancel, FALSE, FALSE, 6);
    gtk_widget_show_all(d);
    if (!dialog.start()) {
        gtk_widget_destroy(d);
        return false;
    }
    guint timer = g_timeout_add(CopyDialog::kTimerMs, copyTimer, &w);
    int r = gtk_dialog_run(GTK_DIALOG(d));
    g_source_remove(timer);
    // Closed by the window manager: stop the worker and wait for it.
    if (r != GTK_RESPONSE_OK && r != GTK_RESPONSE_CANCEL) dialog.onClose();
    gtk_widget_destroy(d);
    return r == GTK_RESPONSE_OK && dialog.state() == CopyDialog::State::Ok;
}

void GtkUi::typicalProgress(int step) {
    if (step < 0) {
        if (progressWindow_) gtk_widget_hide(progressWindow_);
        return;
    }
    static const char* const kSteps[6] = {
        "STEP 1 : Install Elvara Online", "STEP 2 : Install DirectX 3.0", "STEP 3 : Ensure that an ISP is available",
        "STEP 4 : Ensure that a web browser is available", "STEP 5 : Setup an Elvara Online Account",
        "STEP 6 : Complete the installation"};
    if (!progressWindow_) {
        progressWindow_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(progressWindow_), "Installation Progress");
        gtk_window_set_position(GTK_WINDOW(progressWindow_), GTK_WIN_POS_CENTER);
        gtk_container_set_border_width(GTK_CONTAINER(progressWindow_), 12);
        g_signal_connect(progressWindow_, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
        for (int i = 0; i < 6; ++i) stepLabels_[i] = addText(box, kSteps[i]);
        gtk_container_add(GTK_CONTAINER(progressWindow_), box);
    }
    for (int i = 0; i < 6; ++i) {
        gchar* markup = g_markup_printf_escaped(i == step ? "<b>&#x25B6; %s</b>" : "%s", kSteps[i]);
        gtk_label_set_markup(GTK_LABEL(stepLabels_[i]), markup);
        g_free(markup);
    }
    gtk_widget_show_all(progressWindow_);
}

std::unique_ptr<WelcomeUi> makeDesktopUi(int& argc, char**& argv) {
    if (!gtk_init_check(&argc, &argv)) return nullptr;
    return std::make_unique<GtkUi>();
}

}  // namespace ks::welcome
