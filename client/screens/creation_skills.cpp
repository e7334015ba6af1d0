// The skills screen: three starting skills picked from the skill list, and
// their values set by sliders that keep the sum at 100.

#include "screens/creation_screen_base.h"

namespace ks::screens {
namespace {

using ui::CInputControlGump;
using ui::CThumbGump;

constexpr int kArt = 1230, kX = 98, kY = 101;
constexpr int kNameY[3] = {150, 194, 239};
constexpr int kButtonX[3] = {190, 188, 188}, kButtonY[3] = {153, 198, 242};
constexpr int kValueX[3] = {399, 400, 401}, kValueY[3] = {159, 204, 250};
constexpr int kSliderY[3] = {169, 214, 260};
constexpr int kSliderStart = 228, kSliderEnd = 394;
constexpr int kSkillListArt = 1228;

class CSkillsScreen : public CCreationScreen {
public:
    explicit CSkillsScreen(CCharacterCreation& c) : CCreationScreen(c, CreationStep::Skills, kArt, kX, kY) {}

    // Each of the three rows gets a selector box for the chosen skill, a button that opens the
    // skill list for that row, a number box and a slider; only their ids are kept, and later calls
    // look the controls up again through the manager.
    void build() override {
        for (int i = 0; i < 3; ++i) {
            names_[i] = box(229, kNameY[i], 166, 20, CInputControlGump::Selector, 0)->id();
            // Each row's button uses three consecutive art numbers, starting 3 apart: row 0 uses
            // 1238–1240, row 1 uses 1241–1243 and row 2 uses 1244–1246.
            int art = 1238 + 3 * i;
            // The lambda captures i by value, so each button opens the list for its own row rather
            // than for the loop's last value.
            button(kButtonX[i], kButtonY[i], art, art + 1, art + 2, [this, i] { openSkills(i); });
            values_[i] = box(kValueX[i], kValueY[i], 36, 14, CInputControlGump::Number, 100)->id();
            sliders_[i] = slider(kSliderStart, kSliderEnd, kSliderY[i])->id();
        }
        button(191, 304, 1235, 1236, 1237, [this] { creation_.go(step_, CreationStep::Statistics); });
        button(378, 303, 1232, 1233, 1234, [this] { next(); });
    }

    // Copies the shared creation values into the controls, so the screen shows what an earlier
    // visit or another step left there.
    void refresh() override {
        for (int i = 0; i < 3; ++i) {
            int skill = values().skills[size_t(i)];
            if (auto* n = input(names_[i])) n->setChoice(skill, skillName(skill));
            showValue(i);
            // Both slider screens share place(); this one maps skill values from 0 over
            // kSkillSliderSpan, where the statistics screen starts at kStatMin.
            place(thumb(sliders_[i]), values().skillValues[size_t(i)], 0, kSkillSliderSpan);
        }
    }

private:
    CInputControlGump* input(ui::GumpId id) const { return static_cast<CInputControlGump*>(manager()->find(id)); }
    CThumbGump* thumb(ui::GumpId id) const { return static_cast<CThumbGump*>(manager()->find(id)); }

    // A negative or out-of-range index gives an empty name rather than reading outside the list.
    std::string skillName(int skill) const {
        const auto& names = creation_.context().skillNames;
        return skill >= 0 && size_t(skill) < names.size() ? names[size_t(skill)] : std::string();
    }
    void showValue(int i) {
        if (auto* n = input(values_[i])) n->setNumber(values().skillValues[size_t(i)]);
    }

    // Each choice keeps its skill's index in the full list as its number, and skills with empty
    // names are left out. Gaps in the list therefore do not shift which skill a choice stands for.
    void openSkills(int row) {
        std::vector<std::pair<int, std::string>> choices;
        const auto& names = creation_.context().skillNames;
        for (size_t s = 0; s < names.size(); ++s)
            if (!names[s].empty()) choices.emplace_back(int(s), names[s]);
        openList(input(names_[row]), kSkillListArt, choices);
    }

    // The box's number is the skill index from openSkills, stored in the row whose selector box
    // sent it.
    void choiceMade(CInputControlGump* box) override {
        for (int i = 0; i < 3; ++i)
            if (names_[i] == box->id()) values().skills[size_t(i)] = int(box->number());
    }

    void sliderMoved(CThumbGump* moved, int position, int length) override {
        for (int i = 0; i < 3; ++i)
            if (sliders_[i] == moved->id()) {
                // balance() may rewrite the other rows' values, not just row i, so every number
                // box is refreshed below.
                balance(values().skillValues, i, sliderValue(position, length, 0, kSkillSliderSpan), kSkillBalance);
                for (int k = 0; k < 3; ++k) {
                    showValue(k);
                    // The moved thumb is not placed again, so it stays where the user dragged it.
                    if (k != i) place(thumb(sliders_[k]), values().skillValues[size_t(k)], 0, kSkillSliderSpan);
                }
            }
    }

    void next() {
        const Triple& s = values().skills;
        // Any two equal skill indices stop the step; the message is shown over this step and the
        // screen stays where it is.
        if (s[0] == s[1] || s[0] == s[2] || s[1] == s[2]) return creation_.message(creation_text::kSameSkill, step_);
        creation_.go(step_, CreationStep::Appearance);
    }

    // The ids are zero until build() fills them.
    ui::GumpId names_[3] = {}, values_[3] = {}, sliders_[3] = {};
};

}  // namespace

std::unique_ptr<CCreationScreen> newSkillsScreen(CCharacterCreation& c) { return std::make_unique<CSkillsScreen>(c); }

}  // namespace ks::screens
