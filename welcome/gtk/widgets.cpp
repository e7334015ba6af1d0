/*
 * Builds the installer's modal GTK dialogs from small helpers and loads pictures from the image
 * within set limits. A dialog is made by newDialog, filled through content, addText, addHelp and
 * addButton, then shown and destroyed by runDialog. Hover help runs on object data: followHelp
 * stores each widget's text under "help", and addHelp stores the fallback under "default-help" on
 * the help label itself. Entering a widget shows its text, and leaving it restores the fallback.
 * loadPicture checks the file on disk, then its header, then the decoded picture.
 */
#include "gtk/widgets.h"

#include <sys/stat.h>

namespace ks::welcome::gtk {
namespace {

// Enter handler: a widget without "help" data leaves the label as it is.
void showHelp(GtkWidget* widget, GdkEvent*, gpointer label) {
    const char* help = static_cast<const char*>(g_object_get_data(G_OBJECT(widget), "help"));
    if (help) gtk_label_set_text(GTK_LABEL(label), help);
}

// Leave handler: the fallback is read from the label, where addHelp stored it, so any widget can
// restore it without knowing the text.
void showDefaultHelp(GtkWidget*, GdkEvent*, gpointer label) {
    const char* help = static_cast<const char*>(g_object_get_data(G_OBJECT(label), "default-help"));
    if (help) gtk_label_set_text(GTK_LABEL(label), help);
}

}  // namespace

GtkWidget* newDialog(const char* caption, GtkWindow* parent) {
    GtkWidget* d = gtk_dialog_new();
    gtk_window_set_title(GTK_WINDOW(d), caption);
    if (parent) gtk_window_set_transient_for(GTK_WINDOW(d), parent);
    gtk_window_set_position(GTK_WINDOW(d), GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(GTK_WINDOW(d), FALSE);
    gtk_container_set_border_width(GTK_CONTAINER(d), 12);
    return d;
}

GtkWidget* content(GtkWidget* d) { return gtk_dialog_get_content_area(GTK_DIALOG(d)); }

GtkWidget* addText(GtkWidget* box, const std::string& text, bool wrap) {
    GtkWidget* l = gtk_label_new(text.c_str());
    gtk_label_set_xalign(GTK_LABEL(l), 0);
    if (wrap) {
        gtk_label_set_line_wrap(GTK_LABEL(l), TRUE);
        gtk_label_set_max_width_chars(GTK_LABEL(l), 60);
    }
    gtk_box_pack_start(GTK_BOX(box), l, FALSE, FALSE, 2);
    return l;
}

GtkWidget* addHelp(GtkWidget* box, const char* fallback) {
    GtkWidget* frame = gtk_frame_new(nullptr);
    GtkWidget* l = gtk_label_new(fallback);
    gtk_label_set_line_wrap(GTK_LABEL(l), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(l), 48);
    gtk_label_set_lines(GTK_LABEL(l), 4);
    // Only the pointer is stored, so fallback must live as long as the label.
    g_object_set_data(G_OBJECT(l), "default-help", const_cast<char*>(fallback));
    gtk_container_add(GTK_CONTAINER(frame), l);
    gtk_box_pack_end(GTK_BOX(box), frame, FALSE, FALSE, 6);
    return l;
}

void followHelp(GtkWidget* widget, const char* help, GtkWidget* helpLabel) {
    // A button without help, or a dialog without a help box, gets no hover handlers; as with the
    // fallback, only the help pointer is kept.
    if (!help || !helpLabel) return;
    g_object_set_data(G_OBJECT(widget), "help", const_cast<char*>(help));
    g_signal_connect(widget, "enter-notify-event", G_CALLBACK(showHelp), helpLabel);
    g_signal_connect(widget, "leave-notify-event", G_CALLBACK(showDefaultHelp), helpLabel);
}

GtkWidget* addButton(GtkWidget* dialog, const ButtonSpec& b, GtkWidget* help) {
    GtkWidget* w = gtk_dialog_add_button(GTK_DIALOG(dialog), b.label, b.response);
    gtk_widget_set_sensitive(w, b.enabled);
    followHelp(w, b.help, help);
    return w;
}

int runDialog(GtkWidget* d, int defaultResponse) {
    // With GTK_RESPONSE_NONE no default response is set.
    if (defaultResponse != GTK_RESPONSE_NONE) gtk_dialog_set_default_response(GTK_DIALOG(d), defaultResponse);
    gtk_widget_show_all(d);
    // Blocks until a response or close, then destroys the dialog, so the caller must not touch it
    // or its children after this returns.
    int r = gtk_dialog_run(GTK_DIALOG(d));
    gtk_widget_destroy(d);
    return r;
}

GdkPixbuf* loadPicture(const std::filesystem::path& path, int maxSide, uint64_t maxBytes) {
    // The image is outside input: a regular file of bounded size (a pipe
    // would block the loader), a PNG by its contents, of bounded dimensions.
    struct stat st {};
    // A missing file, a directory or pipe, or one larger than maxBytes returns nothing before the
    // loader opens it.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > maxBytes) return nullptr;
    int w = 0, h = 0;
    // Only the header is read here, so too-large dimensions are refused before decoding; with
    // maxSide 4096 a 5000 by 100 image gives nullptr.
    GdkPixbufFormat* format = gdk_pixbuf_get_file_info(path.c_str(), &w, &h);
    if (!format || w <= 0 || h <= 0 || w > maxSide || h > maxSide) return nullptr;
    gchar* name = gdk_pixbuf_format_get_name(format);
    // The name is a newly allocated string, freed right after the compare.
    const bool png = name && g_strcmp0(name, "png") == 0;
    g_free(name);
    if (!png) return nullptr;
    GError* error = nullptr;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(path.c_str(), &error);
    // On error the loader returns no picture, so null goes back after the error is freed.
    if (error) g_error_free(error);
    // The decoded size is checked again because the header read and the full load open the file
    // separately.
    if (picture && (gdk_pixbuf_get_width(picture) > maxSide || gdk_pixbuf_get_height(picture) > maxSide)) {
        g_object_unref(picture);
        return nullptr;
    }
    return picture;
}

}  // namespace ks::welcome::gtk
