/*
 * Implements WelcomeUi with GTK: each flow dialog is built, run modally, and its response number
 * mapped onto the flow's enum, with any unlisted response, such as closing the window, falling to
 * the last or most cautious choice. Once openBackdrop has made the full-screen backdrop, it is the
 * parent of every later dialog and window. Copying is driven by a GLib timer that polls the
 * CopyDialog while its dialog runs. The "Installation Progress" window is built on first use and
 * then only shown, relabelled or hidden. makeDesktopUi creates the object only when GTK can open a
 * display.
 */
#include "gtk/gtk_ui.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/copy_dialog.h"
#include "core/texts.h"
#include "front_ends.h"
#include "gtk/directory_dialog.h"
#include "gtk/widgets.h"

namespace ks::welcome {
namespace {

using gtk::addButton;
using gtk::addHelp;
using gtk::addText;
using gtk::ButtonSpec;
using gtk::content;
using gtk::followHelp;
using gtk::newDialog;
using gtk::runDialog;

constexpr const char* kBackdropTitle = "Welcome to Elvara Online";
// Limits passed to gtk::loadPicture: 4096 pixels a side and 32u << 20 = 32 MiB for the backdrop;
// 256 pixels and 1u << 20 = 1 MiB for each step icon.
constexpr int kMaxBackdropSide = 4096;
constexpr uint64_t kMaxBackdropBytes = 32u << 20;
constexpr int kMaxIconSide = 256;
constexpr uint64_t kMaxIconBytes = 1u << 20;

// A dialog of lines of text and buttons, with an optional help box.
int choose(GtkWindow* parent, const char* caption, const std::vector<std::string>& lines,
           const std::vector<ButtonSpec>& buttons, const char* defaultHelp = nullptr,
           int defaultResponse = GTK_RESPONSE_NONE) {
    // The help box exists only when defaultHelp is given; each button gets it, so it can show that
    // button's own help.
    GtkWidget* d = newDialog(caption, parent);
    GtkWidget* box = content(d);
    for (const std::string& l : lines) addText(box, l);
    GtkWidget* help = defaultHelp ? addHelp(box, defaultHelp) : nullptr;
    for (const ButtonSpec& b : buttons) addButton(d, b, help);
    return runDialog(d, defaultResponse);
}

// Lives on copyFiles' stack and is the user data of both the timer and the Cancel button, so
// neither may outlive that call.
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
    // Percentages of 0..100 become GTK fractions of 0..1; for example, 45 becomes 0.45.
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(w.fileBar), p.filePercent() / 100.0);
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(w.totalBar), p.totalPercent() / 100.0);
    gtk_label_set_text(GTK_LABEL(w.from), p.from.c_str());
    gtk_label_set_text(GTK_LABEL(w.to), p.to.c_str());
}

void closeWhenDone(CopyWidgets& w, CopyDialog::State s) {
    // An Open state keeps the dialog running. Ok ends it with GTK_RESPONSE_OK, and any other state
    // ends it with GTK_RESPONSE_CANCEL, which makes gtk_dialog_run return.
    if (s == CopyDialog::State::Open) return;
    gtk_dialog_response(GTK_DIALOG(w.window), s == CopyDialog::State::Ok ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
}

gboolean copyTimer(gpointer data) {
    auto& w = *static_cast<CopyWidgets*>(data);
    // Progress is shown before onTimer moves the state on, and the timer keeps running until
    // copyFiles removes it.
    showProgress(w);
    closeWhenDone(w, w.dialog->onTimer());
    return G_SOURCE_CONTINUE;
}

void copyCancel(GtkWidget*, gpointer data) {
    auto& w = *static_cast<CopyWidgets*>(data);
    closeWhenDone(w, w.dialog->onCancel());
}

// Positive, so these never collide with GTK's negative responses; kRetry serves only the
// RetryCancel box.
enum Response { kFirst = 1, kSecond, kThird, kFourth, kFifth, kSixth, kRetry };

Answer answerFor(int response) {
    switch (response) {
    case GTK_RESPONSE_OK: return Answer::Ok;
    case GTK_RESPONSE_YES: return Answer::Yes;
    case GTK_RESPONSE_NO: return Answer::No;
    case kRetry: return Answer::Retry;
    // GTK_RESPONSE_CANCEL, a closed window and anything unknown all become Cancel; ask then
    // corrects the closed-window case.
    default: return Answer::Cancel;
    }
}


// Paints the picture over the whole window, scaled to cover it: centred
// across, and on a wide desktop cut more from the bottom than from the top,
// where the title is. Without a picture, the colours of a dusk sky.
gboolean drawBackdrop(GtkWidget* area, cairo_t* cr, gpointer ui) {
    // Paints the backdrop at its full size, so the picture can be cropped but never letterboxed.
    const double width = gtk_widget_get_allocated_width(area), height = gtk_widget_get_allocated_height(area);
    GdkPixbuf* picture = static_cast<GtkUi*>(ui)->backdropPicture();
    if (!picture) {
        // A vertical gradient: dark at the top, lighter at 60% of the height and dark again at the
        // bottom.
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.04, 0.05, 0.15);
        cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.30, 0.20, 0.42);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.08, 0.06, 0.14);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        cairo_pattern_destroy(sky);
        return TRUE;
    }
    const double pw = gdk_pixbuf_get_width(picture), ph = gdk_pixbuf_get_height(picture);
    // Taking the larger ratio makes the picture cover the whole window. For a 1920×1080 window and
    // a 1600×1200 picture, the scale is max(1.2, 0.9) = 1.2, giving 1920×1440.
    const double scale = std::max(width / pw, height / ph);
    // Dividing the vertical overflow by 4 rather than 2 moves the cut toward the bottom. In the
    // example, the overflow is 1080 - 1440 = -360, the offset is -90, and so 90 pixels go from the
    // top and 270 from the bottom.
    cairo_translate(cr, (width - pw * scale) / 2, (height - ph * scale) / 4);
    cairo_scale(cr, scale, scale);
    gdk_cairo_set_source_pixbuf(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    return TRUE;
}

}  // namespace

GtkUi::GtkUi() = default;

// Step icons that failed to load are null and are skipped.
GtkUi::~GtkUi() {
    if (progressWindow_) gtk_widget_destroy(progressWindow_);
    if (backdrop_) gtk_widget_destroy(backdrop_);
    if (backdropPicture_) g_object_unref(backdropPicture_);
    for (auto& icons : stepIcons_)
        for (GdkPixbuf* icon : icons)
            if (icon) g_object_unref(icon);
}

// Before openBackdrop this is null, so dialogs open without a parent.
GtkWindow* GtkUi::parent() const { return backdrop_ ? GTK_WINDOW(backdrop_) : nullptr; }

void GtkUi::openBackdrop(const std::filesystem::path& artFolder) {
    // Only the first call acts; later calls keep the first art folder and window.
    if (backdrop_) return;
    artFolder_ = artFolder;
    // Falls back from the primary monitor to monitor 0, then to 640×480, to choose the backdrop
    // picture and place the window.
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle desktop{0, 0, 640, 480};
    if (monitor) gdk_monitor_get_geometry(monitor, &desktop);
    backdropPicture_ =
        gtk::loadPicture(artFolder / backdropFile(backdropFor(desktop.width)), kMaxBackdropSide, kMaxBackdropBytes);

    backdrop_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(backdrop_), kBackdropTitle);
    gtk_window_set_decorated(GTK_WINDOW(backdrop_), FALSE);
    gtk_window_move(GTK_WINDOW(backdrop_), desktop.x, desktop.y);
    gtk_window_set_default_size(GTK_WINDOW(backdrop_), desktop.width, desktop.height);
    gtk_window_fullscreen(GTK_WINDOW(backdrop_));
    // The dialogs lead; closing the backdrop alone does nothing.
    g_signal_connect(backdrop_, "delete-event", G_CALLBACK(gtk_true), nullptr);
    GtkWidget* area = gtk_drawing_area_new();
    // Passes the GtkUi itself, so drawBackdrop reads the picture, which stays null when loading
    // failed.
    g_signal_connect(area, "draw", G_CALLBACK(drawBackdrop), this);
    gtk_container_add(GTK_CONTAINER(backdrop_), area);
    gtk_widget_show_all(backdrop_);
}

Answer GtkUi::ask(const Box& box) {
    // RetryCancel starts with no buttons and gets its own two below. YesNo and YesNoCancel both
    // start from Yes/No, and YesNoCancel adds Cancel.
    GtkButtonsType buttons = box.buttons == Buttons::Ok         ? GTK_BUTTONS_OK
                             : box.buttons == Buttons::OkCancel ? GTK_BUTTONS_OK_CANCEL
                             : box.buttons == Buttons::RetryCancel ? GTK_BUTTONS_NONE
                                                                : GTK_BUTTONS_YES_NO;
    // The text goes through "%s", so any percent signs in it are shown as they are.
    GtkWidget* d = gtk_message_dialog_new(parent(), GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, buttons, "%s", box.text.c_str());
    gtk_window_set_title(GTK_WINDOW(d), box.caption.c_str());
    gtk_window_set_position(GTK_WINDOW(d), GTK_WIN_POS_CENTER);
    if (box.buttons == Buttons::RetryCancel) {
        gtk_dialog_add_button(GTK_DIALOG(d), "_Retry", kRetry);
        gtk_dialog_add_button(GTK_DIALOG(d), "_Cancel", GTK_RESPONSE_CANCEL);
        gtk_dialog_set_default_response(GTK_DIALOG(d), kRetry);
    }
    if (box.buttons == Buttons::YesNoCancel) gtk_dialog_add_button(GTK_DIALOG(d), "Cancel", GTK_RESPONSE_CANCEL);
    int r = gtk_dialog_run(GTK_DIALOG(d));
    gtk_widget_destroy(d);
    Answer a = answerFor(r);
    // Closing the box answers its most careful choice.
    if (r == GTK_RESPONSE_DELETE_EVENT) a = box.buttons == Buttons::Ok ? Answer::Ok : box.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    return a;
}

// Any response other than the first three, including closing the window, is Exit.
MenuChoice GtkUi::mainMenu() {
    int r = choose(parent(), "Elvara Online",
                   {"Welcome to Elvara Online.", "Please select the option you", "would like to perform:"},
                   {{"Play KS", kFirst}, {"Reinstall", kSecond}, {"Uninstall", kThird}, {"Exit", kFourth}});
    return r == kFirst ? MenuChoice::PlayKs : r == kSecond ? MenuChoice::Reinstall : r == kThird ? MenuChoice::Uninstall
                                                                                               : MenuChoice::Exit;
}

// Typical is the default response; closing the window answers Quit.
TypeChoice GtkUi::installType() {
    int r = choose(parent(), "Select Installation Type",
                   {"Welcome to the Elvara Online", "installation program.", "Please select the type of",
                    "installation you would like to", "perform:"},
                   {{"_Typical", kFirst, text::kHelp10}, {"_Advanced", kSecond, text::kHelp9}, {"_Quit", kThird, text::kHelp31}},
                   text::kHelp11, kFirst);
    return r == kFirst ? TypeChoice::Typical : r == kSecond ? TypeChoice::Advanced : TypeChoice::Quit;
}

// The ISP and web browser buttons are disabled and share kSixth. That response, like closing the
// window, maps to Back.
AdvancedChoice GtkUi::advancedInstall() {
    // The component buttons stand in a column, each answering the dialog.
    GtkWidget* d = newDialog("Advanced Install", parent());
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
        // Each button answers the response stored on it with g_object_set_data.
        g_signal_connect(w, "clicked", G_CALLBACK(+[](GtkWidget* button, gpointer dlg) {
                             gtk_dialog_response(GTK_DIALOG(dlg), GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "response")));
                         }),
                         d);
        followHelp(w, b.help, help);
        gtk_box_pack_start(GTK_BOX(box), w, FALSE, FALSE, 2);
    }
    addButton(d, {"< Back", kFifth, text::kHelp19}, help);
    int r = runDialog(d);
    return r == kFirst ? AdvancedChoice::InstallGame : r == kSecond ? AdvancedChoice::InstallDirectX
         : r == kThird ? AdvancedChoice::SetupAccount : r == kFourth ? AdvancedChoice::Finish : AdvancedChoice::Back;
}

// Runs the dialog directly rather than through runDialog, because the radios must be read before
// the dialog is destroyed.
std::optional<InstallSize> GtkUi::installSize() {
    GtkWidget* d = newDialog("Selection Installation Size", parent());
    GtkWidget* box = content(d);
    addText(box, "Please select the desired installation size.");
    GtkWidget* help = addHelp(box, text::kHelp12);
    const std::pair<const char*, const char*> options[] = {
        {"Minimum", text::kHelp16}, {"Typical", text::kHelp15}, {"Maximum", text::kHelp17}};
    GtkWidget* radios[3] = {};
    for (int i = 0; i < 3; ++i) {
        // The first radio starts the group and the other two join it, so exactly one is active.
        radios[i] = gtk_radio_button_new_with_label_from_widget(i ? GTK_RADIO_BUTTON(radios[0]) : nullptr, options[i].first);
        followHelp(radios[i], options[i].second, help);
        gtk_box_pack_start(GTK_BOX(box), radios[i], FALSE, FALSE, 2);
    }
    // Nothing chosen is not a size: Typical is chosen to begin with.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(radios[1]), TRUE);
    addButton(d, {"< Back", kSecond, text::kHelp19}, help);
    addButton(d, {"Next >", kFirst, text::kHelp18}, help);
    gtk_widget_show_all(d);
    int r = gtk_dialog_run(GTK_DIALOG(d));
    std::optional<InstallSize> size;
    // Only "Next >" (kFirst) yields a size. "< Back" (kSecond) and a closed window yield nothing.
    // When neither Minimum nor Maximum is active, the answer is Typical.
    if (r == kFirst)
        size = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(radios[0]))   ? InstallSize::Minimum
               : gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(radios[2])) ? InstallSize::Maximum
                                                                            : InstallSize::Typical;
    gtk_widget_destroy(d);
    return size;
}

std::optional<std::string> GtkUi::chooseDirectory(DirectoryChooser& chooser) {
    return gtk::runDirectoryDialog(chooser, parent());
}

// The in-body OK button is enabled only in the first stage and "Next >" only in the next stage.
// Closing the window answers Back.
AccountChoice GtkUi::accountSetup(bool nextStage) {
    GtkWidget* d = newDialog("KS Account Setup", parent());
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

// "Run KS" is the default; closing the window answers Exit.
FinishedChoice GtkUi::finishedInstalling() {
    int r = choose(parent(), "Finished Installing",
                   {"Elvara Online Installation Complete.", "You may run Elvara Online in the future by selecting",
                    "the program icon in the Programs menu.",
                    "Click \"Run KS\" to play Elvara Online now, or click \"Exit\" to quit."},
                   {{"Run KS", kFirst}, {"Exit", kSecond}}, nullptr, kFirst);
    return r == kFirst ? FinishedChoice::RunKs : FinishedChoice::Exit;
}

bool GtkUi::copyFiles(CopyDialog& dialog) {
    GtkWidget* d = newDialog("Copying Files...", parent());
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
    // When the copy cannot start, no timer is made and the answer is false.
    if (!dialog.start()) {
        gtk_widget_destroy(d);
        return false;
    }
    // The timer starts only after start succeeds, and it is removed before the dialog and the
    // stack record go away.
    guint timer = g_timeout_add(CopyDialog::kTimerMs, copyTimer, &w);
    int r = gtk_dialog_run(GTK_DIALOG(d));
    g_source_remove(timer);
    // Closed by the window manager: stop the worker and wait for it.
    if (r != GTK_RESPONSE_OK && r != GTK_RESPONSE_CANCEL) dialog.onClose();
    gtk_widget_destroy(d);
    // Success needs both the OK response and the dialog's final Ok state.
    return r == GTK_RESPONSE_OK && dialog.state() == CopyDialog::State::Ok;
}

// Loads two icons per step, index 0 for other steps and 1 for the current one. Each may be null
// and is released by the destructor.
void GtkUi::makeProgressWindow() {
    static const char* const kSteps[kStepCount] = {
        "STEP 1 : Install Elvara Online", "STEP 2 : Install DirectX 3.0", "STEP 3 : Ensure that an ISP is available",
        "STEP 4 : Ensure that a web browser is available", "STEP 5 : Setup an Elvara Online Account",
        "STEP 6 : Complete the installation"};
    progressWindow_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(progressWindow_), "Installation Progress");
    if (parent()) gtk_window_set_transient_for(GTK_WINDOW(progressWindow_), parent());
    gtk_window_set_position(GTK_WINDOW(progressWindow_), GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(GTK_WINDOW(progressWindow_), FALSE);
    gtk_container_set_border_width(GTK_CONTAINER(progressWindow_), 16);
    // Closing the window only hides it, so the widgets stay valid for later typicalProgress calls.
    g_signal_connect(progressWindow_, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    for (int i = 0; i < kStepCount; ++i) {
        for (int current = 0; current < 2; ++current)
            stepIcons_[i][current] =
                gtk::loadPicture(artFolder_ / stepIconFile(i, current), kMaxIconSide, kMaxIconBytes);
        stepImages_[i] = gtk_image_new();
        gtk_widget_set_size_request(stepImages_[i], kStepIconPixels, kStepIconPixels);
        stepLabels_[i] = gtk_label_new(kSteps[i]);
        // The plain step name is kept on the label, so typicalProgress can rebuild its markup. The
        // cast only fits g_object_set_data's pointer type, and the string is static.
        g_object_set_data(G_OBJECT(stepLabels_[i]), "step", const_cast<char*>(kSteps[i]));
        gtk_label_set_xalign(GTK_LABEL(stepLabels_[i]), 0);
        // As wide as in bold, so that the window keeps its size from step to step.
        gchar* bold = g_markup_printf_escaped("<b>&#x25B6; %s</b>", kSteps[i]);
        PangoLayout* layout = gtk_widget_create_pango_layout(stepLabels_[i], nullptr);
        pango_layout_set_markup(layout, bold, -1);
        int width = 0;
        pango_layout_get_pixel_size(layout, &width, nullptr);
        g_object_unref(layout);
        g_free(bold);
        gtk_widget_set_size_request(stepLabels_[i], width, -1);
        gtk_grid_attach(GTK_GRID(grid), stepImages_[i], 0, i, 1, 1);
        gtk_grid_attach(GTK_GRID(grid), stepLabels_[i], 1, i, 1, 1);
    }
    gtk_container_add(GTK_CONTAINER(progressWindow_), grid);
}

void GtkUi::typicalProgress(int step) {
    // Any negative step hides the window without destroying it.
    if (step < 0) {
        if (progressWindow_) gtk_widget_hide(progressWindow_);
        return;
    }
    if (!progressWindow_) makeProgressWindow();
    for (int i = 0; i < kStepCount; ++i) {
        const bool current = i == step;
        // The current step falls back to its ordinary icon when its highlighted one is missing.
        // With step 2, row 2 is bold and uses icon [2][1] or [2][0]; the other rows are plain with
        // [i][0]. A step of kStepCount or more marks no row.
        GdkPixbuf* icon = stepIcons_[i][current] ? stepIcons_[i][current] : stepIcons_[i][0];
        gtk_image_set_from_pixbuf(GTK_IMAGE(stepImages_[i]), icon);
        // Without its icons the step under way is marked in the text.
        const char* format = !current ? "%s" : icon ? "<b>%s</b>" : "<b>&#x25B6; %s</b>";
        const char* name = static_cast<const char*>(g_object_get_data(G_OBJECT(stepLabels_[i]), "step"));
        gchar* markup = g_markup_printf_escaped(format, name);
        gtk_label_set_markup(GTK_LABEL(stepLabels_[i]), markup);
        g_free(markup);
    }
    gtk_widget_show_all(progressWindow_);
}

std::unique_ptr<WelcomeUi> makeDesktopUi(int& argc, char**& argv) {
    // gtk_init_check returns false when no display can be opened, and it removes the GTK options
    // it consumed from argc and argv.
    if (!gtk_init_check(&argc, &argv)) return nullptr;
    return std::make_unique<GtkUi>();
}

}  // namespace ks::welcome
