/*
 * Builds the "Choose Directory" dialog over a DirectoryChooser: a path entry, a tree of folders
 * and a combo of drives. The widgets hold no state of their own. Activating a folder row or
 * picking a drive asks the chooser to move, then refresh rebuilds every widget from the chooser.
 * The Widgets record lives on runDirectoryDialog's stack and is the user data of every handler and
 * idle callback, so pending idle callbacks are removed before the dialog returns the entry's text
 * or nothing.
 */
#include "gtk/directory_dialog.h"

#include <climits>

#include "core/directory_chooser.h"
#include "gtk/widgets.h"

namespace ks::welcome::gtk {
namespace {

// Positive, so these never collide with GTK's predefined responses, which are all negative.
enum Response { kNext = 1, kBack };
// Columns of the folder list, a tree from the drive's root down to the
// current folder and its subfolders; a row's place is an open folder (-1 -
// its index), a subfolder (its index) or the "no directories found" line.
enum FolderColumn { kFolderIcon, kFolderName, kFolderPlace };
// Marks the placeholder row. Subfolders get places 0, 1, 2… and open folders get -1, -2, -3…, so
// this lies far below either range.
constexpr int kNoFolders = INT_MIN;
enum DriveColumn { kDriveIcon, kDriveTitle };

// Maps a drive kind to a themed icon name; the final return covers any value outside the listed
// cases.
const char* iconFor(DriveKind kind) {
    switch (kind) {
    case DriveKind::Home: return "user-home";
    case DriveKind::Fixed: return "drive-harddisk";
    case DriveKind::Removable: return "drive-removable-media";
    case DriveKind::Network: return "folder-remote";
    case DriveKind::CdRom: return "media-optical";
    }
    return "drive-harddisk";
}

// Shared by refresh and the signal handlers. The chooser is not owned, the folder store is held by
// its view, and driveChanged keeps the handler id so refresh can block it.
struct Widgets {
    DirectoryChooser* chooser;
    GtkWidget* entry;
    GtkTreeStore* folders;
    GtkWidget* folderView;
    GtkWidget* drives;
    gulong driveChanged = 0;
};

// A root such as "/" has an empty filename, so the whole path is shown instead.
std::string nameOf(const std::filesystem::path& folder) {
    std::string name = folder.filename().string();
    return name.empty() ? folder.string() : name;
}

// Shows what the chooser holds: the path box, the folders, the drive.
void refresh(Widgets& w) {
    const DirectoryChooser& c = *w.chooser;
    gtk_entry_set_text(GTK_ENTRY(w.entry), c.pathBox().c_str());
    gtk_tree_store_clear(w.folders);
    // Each open folder is inserted as the child of the one before it, giving a chain. The first
    // one is shown by its full path, and each row's place is -1 - i: with open folders "/",
    // "home", "me" the places are -1, -2, -3.
    GtkTreeIter current, it;
    const auto& open = c.openFolders();
    for (size_t i = 0; i < open.size(); ++i) {
        std::string name = i == 0 ? open[i].string() : nameOf(open[i]);
        gtk_tree_store_insert_with_values(w.folders, &it, i == 0 ? nullptr : &current, -1, kFolderIcon, "folder-open",
                                          kFolderName, name.c_str(), kFolderPlace, -1 - gint(i), -1);
        current = it;
    }
    // Subfolders hang under the deepest open folder, or at the top level when no folder is open.
    GtkTreeIter* parent = open.empty() ? nullptr : &current;
    for (size_t i = 0; i < c.subfolders().size(); ++i)
        gtk_tree_store_insert_with_values(w.folders, &it, parent, -1, kFolderIcon, "folder", kFolderName,
                                          c.subfolders()[i].c_str(), kFolderPlace, gint(i), -1);
    // An empty folder still shows one row, with the kNoFolders place, so activating it does
    // nothing.
    if (c.subfolders().empty())
        gtk_tree_store_insert_with_values(w.folders, &it, parent, -1, kFolderIcon, nullptr, kFolderName,
                                          "no directories found", kFolderPlace, kNoFolders, -1);
    // Expanders are hidden by folderList, so the tree must be expanded here or nested rows could
    // never be seen.
    gtk_tree_view_expand_all(GTK_TREE_VIEW(w.folderView));
    if (parent) {
        // The current folder is the one marked and in sight.
        GtkTreePath* path = gtk_tree_model_get_path(GTK_TREE_MODEL(w.folders), parent);
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(w.folderView), path, nullptr, FALSE);
        gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(w.folderView), path, nullptr, FALSE, 0, 0);
        gtk_tree_path_free(path);
    }
    // Setting the active row emits "changed"; unblocked, that would run driveChosen and refresh
    // again from inside refresh. kNoDrive becomes -1, which leaves no row selected.
    g_signal_handler_block(w.drives, w.driveChanged);
    gtk_combo_box_set_active(GTK_COMBO_BOX(w.drives), c.drive() == DirectoryChooser::kNoDrive ? -1 : gint(c.drive()));
    g_signal_handler_unblock(w.drives, w.driveChanged);
}

// Decodes the row's place back into the chooser: place -3 becomes open folder index 2, and place 4
// becomes subfolder 4. The placeholder row is ignored.
void folderActivated(GtkTreeView* view, GtkTreePath* path, GtkTreeViewColumn*, gpointer data) {
    auto& w = *static_cast<Widgets*>(data);
    GtkTreeIter it;
    if (!gtk_tree_model_get_iter(gtk_tree_view_get_model(view), &it, path)) return;
    gint place = kNoFolders;
    gtk_tree_model_get(gtk_tree_view_get_model(view), &it, kFolderPlace, &place, -1);
    if (place == kNoFolders) return;
    DirectoryChooser& c = *w.chooser;
    bool entered = place < 0 ? c.openFolder(c.openFolders().at(size_t(-1 - place)))
                             : c.openSubfolder(c.subfolders().at(size_t(place)));
    // Beeps when the chooser refuses to enter the folder; the refresh still runs, so the widgets
    // match whatever the chooser now holds.
    if (!entered) gdk_display_beep(gtk_widget_get_display(GTK_WIDGET(view)));
    // Refreshing replaces the rows; do it once this signal is over.
    g_idle_add(
        +[](gpointer data) {
            refresh(*static_cast<Widgets*>(data));
            return G_SOURCE_REMOVE;
        },
        &w);
}

void driveChosen(GtkComboBox* combo, gpointer data) {
    auto& w = *static_cast<Widgets*>(data);
    gint i = gtk_combo_box_get_active(combo);
    // A cleared selection (-1) or the drive already current is not passed on, so chooseDrive only
    // runs for a real change.
    if (i >= 0 && size_t(i) != w.chooser->drive()) w.chooser->chooseDrive(size_t(i));
    refresh(w);  // also puts back the previous drive when the new one was not entered
}

GtkWidget* folderList(Widgets& w) {
    // Column types follow FolderColumn order: icon name, shown name, place.
    w.folders = gtk_tree_store_new(3, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_INT);
    GtkWidget* view = w.folderView = gtk_tree_view_new_with_model(GTK_TREE_MODEL(w.folders));
    g_object_unref(w.folders);  // the view keeps it
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
    // Without expanders or a header, the tree reads as one indented list.
    gtk_tree_view_set_show_expanders(GTK_TREE_VIEW(view), FALSE);
    gtk_tree_view_set_level_indentation(GTK_TREE_VIEW(view), 14);
    // Rows are entered by double-click or Enter, not by a single click.
    gtk_tree_view_set_activate_on_single_click(GTK_TREE_VIEW(view), FALSE);
    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    GtkCellRenderer* icon = gtk_cell_renderer_pixbuf_new();
    GtkCellRenderer* name = gtk_cell_renderer_text_new();
    gtk_tree_view_column_pack_start(column, icon, FALSE);
    gtk_tree_view_column_pack_start(column, name, TRUE);
    gtk_tree_view_column_add_attribute(column, icon, "icon-name", kFolderIcon);
    gtk_tree_view_column_add_attribute(column, name, "text", kFolderName);
    gtk_tree_view_append_column(GTK_TREE_VIEW(view), column);
    g_signal_connect(view, "row-activated", G_CALLBACK(folderActivated), &w);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    gtk_widget_set_size_request(scrolled, 280, 200);
    gtk_container_add(GTK_CONTAINER(scrolled), view);
    return scrolled;
}

// Rows are added in the chooser's drive order, so a combo index is the same number that
// chooseDrive takes and drive() returns.
GtkWidget* driveList(Widgets& w) {
    GtkListStore* store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
    GtkTreeIter it;
    for (const Drive& d : w.chooser->drives())
        gtk_list_store_insert_with_values(store, &it, -1, kDriveIcon, iconFor(d.kind), kDriveTitle, d.title.c_str(), -1);
    w.drives = gtk_combo_box_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    GtkCellRenderer* icon = gtk_cell_renderer_pixbuf_new();
    GtkCellRenderer* title = gtk_cell_renderer_text_new();
    g_object_set(title, "ellipsize", PANGO_ELLIPSIZE_MIDDLE, "width-chars", 24, nullptr);
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(w.drives), icon, FALSE);
    gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(w.drives), title, TRUE);
    gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(w.drives), icon, "icon-name", kDriveIcon);
    gtk_cell_layout_add_attribute(GTK_CELL_LAYOUT(w.drives), title, "text", kDriveTitle);
    w.driveChanged = g_signal_connect(w.drives, "changed", G_CALLBACK(driveChosen), &w);
    return w.drives;
}

// A left-aligned label whose mnemonic moves focus to the given widget.
GtkWidget* caption(const char* text, GtkWidget* widget) {
    GtkWidget* l = gtk_label_new_with_mnemonic(text);
    gtk_label_set_mnemonic_widget(GTK_LABEL(l), widget);
    gtk_label_set_xalign(GTK_LABEL(l), 0);
    return l;
}

}  // namespace

std::optional<std::string> runDirectoryDialog(DirectoryChooser& chooser, GtkWindow* parent) {
    GtkWidget* d = newDialog("Choose Directory", parent);
    GtkWidget* box = content(d);
    addText(box, "Please select or type the name of the");
    addText(box, "directory to which you would like to install");
    addText(box, "Elvara Online.");

    // The store and view pointers are filled by folderList and driveList. Both must run before
    // refresh, which uses all of them.
    Widgets w{&chooser, gtk_entry_new(), nullptr, nullptr, nullptr};
    gtk_entry_set_width_chars(GTK_ENTRY(w.entry), 48);
    gtk_entry_set_activates_default(GTK_ENTRY(w.entry), TRUE);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_widget_set_margin_top(grid, 8);
    GtkWidget* folders = folderList(w);
    GtkWidget* drives = driveList(w);
    gtk_grid_attach(GTK_GRID(grid), caption("_Directory:", w.entry), 0, 0, 2, 1);
    gtk_grid_attach(GTK_GRID(grid), w.entry, 0, 1, 2, 1);
    // The mnemonic targets the tree view inside the scrolled window, so it focuses the list and
    // not its scroller.
    gtk_grid_attach(GTK_GRID(grid), caption("_Folders:", gtk_bin_get_child(GTK_BIN(folders))), 0, 2, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), folders, 0, 3, 1, 2);
    gtk_grid_attach(GTK_GRID(grid), caption("Dri_ves:", drives), 1, 2, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), drives, 1, 3, 1, 1);
    gtk_widget_set_valign(drives, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(box), grid, TRUE, TRUE, 0);
    refresh(w);

    addButton(d, {"< Back", kBack}, nullptr);
    addButton(d, {"Next >", kNext}, nullptr);
    // Together with activates-default on the entry, Enter in the path box answers "Next >".
    gtk_dialog_set_default_response(GTK_DIALOG(d), kNext);
    gtk_widget_show_all(d);
    gtk_widget_grab_focus(w.entry);
    int r = gtk_dialog_run(GTK_DIALOG(d));
    std::optional<std::string> folder;
    // The text is read before the dialog, and the entry with it, is destroyed.
    if (r == kNext) folder = gtk_entry_get_text(GTK_ENTRY(w.entry));
    // Nothing may refresh the widgets once they are gone.
    while (g_idle_remove_by_data(&w)) {
    }
    gtk_widget_destroy(d);
    return folder;
}

}  // namespace ks::welcome::gtk
