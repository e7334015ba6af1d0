// The GTK front end on a real (virtual) display: the main menu opens and is
// closed with its Exit button, and the copy dialog closes by itself with OK
// once its worker has copied everything.
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include "core/copy_dialog.h"
#include "gtk/gtk_ui.h"
#include "image_fixture.h"

namespace ks::welcome {
namespace {

namespace fs = std::filesystem;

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

class GtkSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    }
};

TEST_F(GtkSmoke, MainMenuOpensAndClosesWithExit) {
    GtkUi ui;
    Clicker exit{"Elvara Online", "Exit"};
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
    CopyDialog dialog(job, ui, [&] { return ++finishing == 1; });
    EXPECT_TRUE(ui.copyFiles(dialog));
    EXPECT_EQ(finishing, 1);
    EXPECT_EQ(test::readFile(plan.destination / "hues.kdt"), test::readFile(image.source / "hues.kdt"));
}

}  // namespace
}  // namespace ks::welcome
