#pragma once
// The small pieces the installer's GTK dialogs are built from, and the
// bounded loading of the pictures on the image.

#include <gtk/gtk.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace ks::welcome::gtk {

// A button of a dialog: its response, and the help shown while the mouse is over it.
struct ButtonSpec {
    const char* label;
    int response;
    const char* help = nullptr;
    bool enabled = true;
};

// A modal dialog centred on the desktop, kept above the backdrop (parent may be null).
GtkWidget* newDialog(const char* caption, GtkWindow* parent);
GtkWidget* content(GtkWidget* dialog);
GtkWidget* addText(GtkWidget* box, const std::string& text, bool wrap = false);
// A help box showing `fallback` until the mouse is over a widget with its own help.
GtkWidget* addHelp(GtkWidget* box, const char* fallback);
void followHelp(GtkWidget* widget, const char* help, GtkWidget* helpLabel);
GtkWidget* addButton(GtkWidget* dialog, const ButtonSpec& b, GtkWidget* help);
// Shows the dialog and returns the response; the dialog is destroyed.
int runDialog(GtkWidget* dialog, int defaultResponse = GTK_RESPONSE_NONE);

// A PNG picture of at most maxSide pixels each way and maxBytes on disk;
// nothing when it is missing, too large or no PNG. The caller unrefs it.
GdkPixbuf* loadPicture(const std::filesystem::path& path, int maxSide, uint64_t maxBytes);

}  // namespace ks::welcome::gtk
