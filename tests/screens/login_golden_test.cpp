// Golden frames of the login screens drawn with the world builder's art:
// the main menu, the account screen with its fields filled and the
// character selection screen with a selected row.

#include "golden.h"
#include "screens_fixture.h"

namespace ks::screens::test {
namespace {

using LoginGolden = ScreensTest;

TEST_F(LoginGolden, MainMenu) {
    screens->showMainMenu();
    std::vector<uint16_t> frame = composite();
    EXPECT_TRUE(ks::test::matchesGolden("login_main_menu", frame.data(), ScreenBuffer::kWidth, ScreenBuffer::kHeight));
}

TEST_F(LoginGolden, AccountScreen) {
    settings.acctID = "wanderer";
    settings.acctPassword = "secret";
    settings.rememberAcctPW = true;
    requests.isConnected = true;
    screens->showMainMenu();
    screens->connect();
    std::vector<uint16_t> frame = composite();
    EXPECT_TRUE(ks::test::matchesGolden("login_account", frame.data(), ScreenBuffer::kWidth, ScreenBuffer::kHeight));
}

TEST_F(LoginGolden, SelectionScreen) {
    requests.isConnected = true;
    screens->showMainMenu();
    screens->connect();
    settings.defaultChar = 1;
    screens->showCharacterList(slotsOf({"Aldric", "", "Brenna", "Corwin"}));
    std::vector<uint16_t> frame = composite();
    EXPECT_TRUE(
        ks::test::matchesGolden("login_selection", frame.data(), ScreenBuffer::kWidth, ScreenBuffer::kHeight));
}

}  // namespace
}  // namespace ks::screens::test
