#pragma once
// "Choose Directory" in GTK: the path box, the folder list and the drive
// list of a DirectoryChooser.

#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace ks::welcome {
class DirectoryChooser;
}

namespace ks::welcome::gtk {

// The path box as "Next >" leaves it; nothing for "< Back".
std::optional<std::string> runDirectoryDialog(DirectoryChooser& chooser, GtkWindow* parent);

}  // namespace ks::welcome::gtk
