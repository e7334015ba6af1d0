// The GTK front end on a real (virtual) display: the main menu opens and is
// closed with its Exit button, the copy dialog closes by itself with OK once
// its worker has copied everything, the backdrop covers the desktop behind
// the dialogs, the step under way shows its highlighted icon, and "Choose
// Directory" is worked through its drive and folder lists.
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <functional>

#include "core/art_files.h"
#include "core/copy_dialog.h"
#include "core/directory_chooser.h"
#include "gtk/gtk_ui.h"
#include "image_fixture.h"

namespace ks::welcome {
namespace {

namespace fs = std::filesystem;

// Searches w and its children depth first for a button whose label equals label exactly, skipping
// buttons without a text label. The child list is freed, but not the widgets, which the container
// still owns.
GtkWidget* findButton(GtkWidget* w, const char* label) {
    if (GTK_IS_BUTTON(w) && gtk_button_get_label(GTK_BUTTON(w)) && std::string(gtk_button_get_label(GTK_BUTTON(w))) == label)
        return w;
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = findButton(GTK_WIDGET(c->data), label);
    g_list_free(children);
    return found;
}

// Clicks a button of the shown window with this title, as a player would.
struct Clicker {
    const char* title;
    const char* button;
    bool clicked = false;
};

// Runs on a timer, looking among mapped top-level windows for the title and clicking the button
// once found. It returns G_SOURCE_REMOVE after the click so the timer stops; until then it keeps
// firing, so the click waits for the window to appear inside the call under test.
gboolean clickWhenShown(gpointer data) {
    auto* c = static_cast<Clicker*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w && !c->clicked; w = w->next) {
        GtkWindow* win = GTK_WINDOW(w->data);
        const char* title = gtk_window_get_title(win);
        if (!title || std::string(title) != c->title || !gtk_widget_get_mapped(GTK_WIDGET(win))) continue;
        if (GtkWidget* b = findButton(GTK_WIDGET(win), c->button)) {
            gtk_button_clicked(GTK_BUTTON(b));
            c->clicked = true;
        }
    }
    g_list_free(windows);
    return c->clicked ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// Only mapped windows count, so a hidden window with the same title is passed over. The first
// match is returned.
GtkWidget* findWindow(const std::string& title) {
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* w = windows; w && !found; w = w->next) {
        const char* t = gtk_window_get_title(GTK_WINDOW(w->data));
        if (t && title == t && gtk_widget_get_mapped(GTK_WIDGET(w->data))) found = GTK_WIDGET(w->data);
    }
    g_list_free(windows);
    return found;
}

// The first widget of a type inside w.
GtkWidget* findWidget(GtkWidget* w, GType type) {
    // The type check also matches subclasses, so a search for GtkComboBox finds a combo of a
    // derived type.
    if (G_TYPE_CHECK_INSTANCE_TYPE(w, type)) return w;
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = findWidget(GTK_WIDGET(c->data), type);
    g_list_free(children);
    return found;
}

// When the button is missing, the ASSERT leaves only this helper, and the caller goes on.
void click(GtkWidget* window, const char* label) {
    GtkWidget* b = findButton(window, label);
    ASSERT_TRUE(b) << label;
    gtk_button_clicked(GTK_BUTTON(b));
}

// Double-clicks the row of a list or tree that shows this text.
void activateRow(GtkWidget* window, const std::string& text) {
    struct Search {
        std::string text;
        GtkTreePath* found = nullptr;
    } search{text};
    GtkTreeView* view = GTK_TREE_VIEW(findWidget(window, GTK_TYPE_TREE_VIEW));
    // The callback compares every string column of each row, and returning true stops the walk at
    // the first match. Each value from gtk_tree_model_get is a copy, freed at once.
    gtk_tree_model_foreach(
        gtk_tree_view_get_model(view),
        [](GtkTreeModel* model, GtkTreePath* path, GtkTreeIter* it, gpointer data) -> gboolean {
            auto& s = *static_cast<Search*>(data);
            for (int column = 0; column < gtk_tree_model_get_n_columns(model); ++column) {
                if (gtk_tree_model_get_column_type(model, column) != G_TYPE_STRING) continue;
                gchar* value = nullptr;
                gtk_tree_model_get(model, it, column, &value, -1);
                bool match = value && s.text == value;
                g_free(value);
                // The path handed to the callback is valid only during the call, so it is copied
                // here and freed below.
                if (match) s.found = gtk_tree_path_copy(path);
            }
            return s.found != nullptr;
        },
        &search);
    ASSERT_TRUE(search.found) << "no row shows " << text;
    // Activating the row through the first column does what a double-click on it would.
    gtk_tree_view_row_activated(view, search.found, gtk_tree_view_get_column(view, 0));
    gtk_tree_path_free(search.found);
}

// Plays a player's actions in order, each once the window with its title is
// on screen. An action runs in an idle call of its own, so that a box it
// opens (a nested main loop) does not hold up the actions after it.
class Player {
public:
    struct Step {
        std::string title;
        std::function<void(GtkWidget* window)> act;
    };
    // Polls every 40 ms from construction. The destructor removes the timer because the timer
    // holds a raw pointer to this Player.
    explicit Player(std::vector<Step> steps) : steps_(std::move(steps)) { source_ = g_timeout_add(40, poll, this); }
    ~Player() {
        if (source_) g_source_remove(source_);
    }
    size_t played() const { return next_; }

private:
    // On each tick, if no step is waiting to run, it looks for the next step's window and
    // schedules the step in an idle call once that window is shown. busy_ stops a second tick from
    // scheduling the same step before it runs. After the last step the timer keeps firing and does
    // nothing.
    static gboolean poll(gpointer self) {
        auto* p = static_cast<Player*>(self);
        if (p->busy_ || p->next_ >= p->steps_.size()) return G_SOURCE_CONTINUE;
        p->window_ = findWindow(p->steps_[p->next_].title);
        if (!p->window_) return G_SOURCE_CONTINUE;
        p->busy_ = true;
        g_idle_add(run, p);
        return G_SOURCE_CONTINUE;
    }
    static gboolean run(gpointer self) {
        auto* p = static_cast<Player*>(self);
        // next_ advances and busy_ clears before the action runs. An action that opens a box runs
        // a nested main loop, and the ticks inside that loop must already see the next step.
        Step& step = p->steps_[p->next_++];
        p->busy_ = false;
        step.act(p->window_);
        return G_SOURCE_REMOVE;
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    bool busy_ = false;
    GtkWidget* window_ = nullptr;
    guint source_ = 0;
};

// The installer's pictures, made here: each backdrop as wide as its number
// in the list, the icons plain in red and highlighted in green.
struct ArtFolder {
    // Widths for Small, Medium and Large, so the loaded picture's width tells which file was
    // chosen.
    static constexpr int kBackdropWidths[3] = {64, 80, 96};

    explicit ArtFolder(const fs::path& folder) : path(folder) {
        fs::create_directories(path);
        for (BackdropSize size : {BackdropSize::Small, BackdropSize::Medium, BackdropSize::Large})
            savePng(backdropFile(size), kBackdropWidths[int(size)], 48, 0x304060ffu);
        for (int step = 0; step < kStepCount; ++step) {
            savePng(stepIconFile(step, false), kStepIconPixels, kStepIconPixels, 0xff0000ffu);
            savePng(stepIconFile(step, true), kStepIconPixels, kStepIconPixels, 0x00ff00ffu);
        }
    }
    // Writes a w by h PNG of one RGBA colour into the folder. A failed save is a fatal failure
    // inside this helper.
    void savePng(const std::string& name, int w, int h, guint32 rgba) const {
        GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
        gdk_pixbuf_fill(p, rgba);
        ASSERT_TRUE(gdk_pixbuf_save(p, (path / name).c_str(), "png", nullptr, nullptr));
        g_object_unref(p);
    }
    fs::path path;
};

GdkRectangle desktop() {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // The primary monitor can be missing, so the first monitor is used instead.
    if (!monitor) monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    return area;
}

void settle() {
    // Twenty rounds of draining pending events, 5 ms apart (about 100 ms), so resizes and maps
    // asked for earlier take effect before sizes are read.
    for (int i = 0; i < 20; ++i) {
        while (gtk_events_pending()) gtk_main_iteration();
        g_usleep(5000);
    }
}

class GtkSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a display every test here is skipped rather than failed.
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    }
};

TEST_F(GtkSmoke, MainMenuOpensAndClosesWithExit) {
    GtkUi ui;
    Clicker exit{"Elvara Online", "Exit"};
    // The click is scheduled before mainMenu starts its loop and happens inside that loop once the
    // window is shown.
    g_timeout_add(50, clickWhenShown, &exit);
    EXPECT_EQ(ui.mainMenu(), MenuChoice::Exit);
    EXPECT_TRUE(exit.clicked);
}

TEST_F(GtkSmoke, CopyDialogClosesWithOkWhenEverythingIsCopied) {
    test::ImageFixture image;
    CopyPlan plan;
    plan.source = image.source;
    plan.destination = image.root / "game";
    fs::create_directories(plan.destination);
    plan.lists = {baseList()};
    CopyJob job(plan);
    GtkUi ui;
    int finishing = 0;
    // The finishing callback counts its calls and returns true only on the first. The dialog must
    // close with OK after everything is copied, having called it exactly once.
    CopyDialog dialog(job, ui, [&] { return ++finishing == 1; });
    EXPECT_TRUE(ui.copyFiles(dialog));
    EXPECT_EQ(finishing, 1);
    EXPECT_EQ(test::readFile(plan.destination / "hues.kdt"), test::readFile(image.source / "hues.kdt"));
}

TEST_F(GtkSmoke, TheBackdropCoversTheDesktopBehindTheDialogs) {
    test::ImageFixture image;
    ArtFolder art(image.image / kArtFolder);
    GtkUi ui;
    ui.openBackdrop(art.path);
    ASSERT_TRUE(ui.backdrop());
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(ui.backdrop())), "Welcome to Elvara Online");
    const GdkRectangle area = desktop();
    ASSERT_TRUE(ui.backdropPicture());
    // The width tells which file was loaded: backdropFor picks a size for the desktop's width, and
    // the picture must have that size's width, such as 80 for Medium.
    EXPECT_EQ(gdk_pixbuf_get_width(ui.backdropPicture()), ArtFolder::kBackdropWidths[int(backdropFor(area.width))]);
    settle();
    int w = 0, h = 0;
    gtk_window_get_size(GTK_WINDOW(ui.backdrop()), &w, &h);
    EXPECT_EQ(w, area.width);
    // After settling, the backdrop window fills the whole monitor.
    EXPECT_EQ(h, area.height);

    GtkWindow* parent = nullptr;
    Player player({{"Elvara Online", [&](GtkWidget* menu) {
                        // The menu's transient parent is read while the menu is shown, to check
                        // that it sits above the backdrop.
                        parent = gtk_window_get_transient_for(GTK_WINDOW(menu));
                        click(menu, "Exit");
                    }}});
    EXPECT_EQ(ui.mainMenu(), MenuChoice::Exit);
    EXPECT_EQ(parent, GTK_WINDOW(ui.backdrop()));
}

TEST_F(GtkSmoke, APictureThatIsNoSoundPngIsNotShown) {
    test::ImageFixture image;
    ArtFolder art(image.image / kArtFolder);
    const std::string name = backdropFile(backdropFor(desktop().width));
    // Each entry spoils the backdrop file that this desktop's size selects: removed, plain text in
    // its place, a valid 5000 by 2 PNG, and a FIFO. In every case the backdrop window must still
    // open, only without its picture.
    const std::vector<std::function<void()>> spoil = {
        [&] { fs::remove(art.path / name); },
        [&] { test::writeFile(art.path / name, "not a picture"); },
        [&] { art.savePng(name, 5000, 2, 0xffffffffu); },
        [&] {
            fs::remove(art.path / name);
            // A blocking read of a FIFO waits for a writer, so this case also checks that the load
            // does not stall on it.
            ASSERT_EQ(::mkfifo((art.path / name).c_str(), 0600), 0);
        },
    };
    for (size_t i = 0; i < spoil.size(); ++i) {
        spoil[i]();
        GtkUi ui;
        ui.openBackdrop(art.path);
        EXPECT_TRUE(ui.backdrop()) << i;
        EXPECT_FALSE(ui.backdropPicture()) << i;
        settle();
    }
}

TEST_F(GtkSmoke, TheStepUnderWayShowsItsHighlightedIcon) {
    test::ImageFixture image;
    ArtFolder art(image.image / kArtFolder);
    GtkUi ui;
    ui.openBackdrop(art.path);
    // The green of the highlighted icon in each step's row, from the top.
    auto highlighted = [] {
        std::vector<bool> rows(kStepCount, false);
        GtkWidget* window = findWindow("Installation Progress");
        EXPECT_TRUE(window);
        if (!window) return rows;
        GtkWidget* grid = findWidget(window, GTK_TYPE_GRID);
        for (int row = 0; row < kStepCount; ++row) {
            // Column 0 of row n holds step n's icon.
            GtkWidget* icon = gtk_grid_get_child_at(GTK_GRID(grid), 0, row);
            GdkPixbuf* p = GTK_IS_IMAGE(icon) ? gtk_image_get_pixbuf(GTK_IMAGE(icon)) : nullptr;
            EXPECT_TRUE(p) << row;
            // The first pixel's second byte is its green channel, which is 0xff only in the
            // highlighted icon and 0 in the plain red one.
            if (p) rows[size_t(row)] = gdk_pixbuf_get_pixels(p)[1] == 0xff;
        }
        return rows;
    };
    // With step 2 under way, only the third row shows green.
    ui.typicalProgress(2);
    settle();
    EXPECT_EQ(highlighted(), (std::vector<bool>{false, false, true, false, false, false}));
    ui.typicalProgress(3);
    settle();
    EXPECT_EQ(highlighted(), (std::vector<bool>{false, false, false, true, false, false}));
    // -1 closes the progress window.
    ui.typicalProgress(-1);
    settle();
    EXPECT_FALSE(findWindow("Installation Progress"));
}

TEST_F(GtkSmoke, ChooseDirectoryWorksThroughItsDriveAndFolderLists) {
    test::ImageFixture image;
    const fs::path disk = image.root / "disk", gone = image.root / "gone";
    fs::create_directories(disk / "games");
    GtkUi ui;
    DirectoryChooser chooser({{"Disk", disk, DriveKind::Fixed}, {"Gone", gone, DriveKind::Removable}}, disk / "KS", ui);
    // -2 marks the combo as never read, kept apart from -1, which GTK returns when no item is
    // active.
    int notReady = 0, driveAfterCancel = -2;
    std::string pathBox;
    Player player({
        {"Choose Directory",
         [&](GtkWidget* w) {
             pathBox = gtk_entry_get_text(GTK_ENTRY(findWidget(w, GTK_TYPE_ENTRY)));
             // Index 1 is the Gone drive, whose folder does not exist, so Drive not ready follows.
             gtk_combo_box_set_active(GTK_COMBO_BOX(findWidget(w, GTK_TYPE_COMBO_BOX)), 1);
         }},
        {"Drive not ready", [&](GtkWidget* box) { ++notReady, click(box, "_Retry"); }},
        {"Drive not ready", [&](GtkWidget* box) { ++notReady, click(box, "_Cancel"); }},
        {"Choose Directory",
         [&](GtkWidget* w) {
             driveAfterCancel = gtk_combo_box_get_active(GTK_COMBO_BOX(findWidget(w, GTK_TYPE_COMBO_BOX)));
             // Activating games opens it, and the next step accepts with Next.
             activateRow(w, "games");
         }},
        {"Choose Directory", [&](GtkWidget* w) { click(w, "Next >"); }},
    });
    std::optional<std::string> chosen = ui.chooseDirectory(chooser);
    // All five steps ran before the chooser returned.
    EXPECT_EQ(player.played(), 5u);
    EXPECT_EQ(pathBox, (disk / "KS").string());
    EXPECT_EQ(notReady, 2);
    EXPECT_EQ(driveAfterCancel, 0);
    EXPECT_EQ(chosen, (disk / "games").string());
}

}  // namespace
}  // namespace ks::welcome
