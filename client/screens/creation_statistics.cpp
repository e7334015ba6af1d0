// The statistics screen: name, password, profession and the three
// statistics, each shown in a number box and set by a slider.

#include "screens/creation_screen_base.h"

namespace ks::screens {
namespace {

using ui::CInputControlGump;
using ui::CThumbGump;

constexpr int kArt = 1200, kX = 120, kY = 102;
constexpr int kRowBoxX[3] = {274, 273, 273}, kRowBoxY[3] = {214, 244, 275};
constexpr int kSliderY[3] = {220, 250, 280};
constexpr int kSliderStart = 179, kSliderEnd = 269;

class CStatisticsScreen : public CCreationScreen {
public:
    explicit CStatisticsScreen(CCharacterCreation& c) : CCreationScreen(c, CreationStep::Statistics, kArt, kX, kY) {}

    // The name and password fields both take at most kNameLimit characters, and the password field
    // is masked.
    void build() override {
        name_ = field(241, 131, 1201, int(kNameLimit))->id();
        auto* password = field(242, 151, 1205, int(kNameLimit));
        password->setPassword(true);
        password_ = password->id();
        // The profession box is 1×1 at the button's own position; it exists only so openList has a
        // box to deliver the chosen number to.
        auto* profession = box(283, 177, 1, 1, CInputControlGump::Selector, 0);
        profession->visible = false;  // only receives the list's choice
        profession_ = profession->id();
        button(283, 177, 1212, 1213, 0, [this] { openProfessions(); });
        for (int i = 0; i < 3; ++i) {
            // Each statistic gets a small-font number box beside its slider, in the same row order
            // as values().stats.
            numbers_[i] =
                box(kRowBoxX[i], kRowBoxY[i], 27, 12, CInputControlGump::Number, 70, kSmallNumberFont)->id();
            sliders_[i] = slider(kSliderStart, kSliderEnd, kSliderY[i])->id();
        }
        // Cancel leaves creation altogether, and Next validates before moving on to Skills.
        button(182, 310, 1218, 1219, 0, [this] { creation_.cancel(); });
        button(406, 310, 1215, 1216, 0, [this] { next(); });
    }

    void refresh() override {
        for (int i = 0; i < 3; ++i) {
            if (auto* n = input(numbers_[i])) n->setNumber(values().stats[size_t(i)]);
            // Statistic sliders start at kStatMin, so the thumb's leftmost spot stands for
            // kStatMin rather than 0.
            place(thumb(sliders_[i]), values().stats[size_t(i)], kStatMin, kStatSliderSpan);
        }
    }

private:
    CInputControlGump* input(ui::GumpId id) const { return static_cast<CInputControlGump*>(manager()->find(id)); }
    CThumbGump* thumb(ui::GumpId id) const { return static_cast<CThumbGump*>(manager()->find(id)); }

    // Choice numbers are the list index plus one, so the first profession arrives in choiceMade as
    // 1, not 0.
    void openProfessions() {
        std::vector<std::pair<int, std::string>> choices;
        for (size_t i = 0; i < kProfessions.size(); ++i) choices.emplace_back(int(i) + 1, kProfessions[i].name);
        openList(input(profession_), 1226, choices);
    }

    void choiceMade(CInputControlGump* box) override {
        // The profession is handed to creation_ at once rather than stored by this screen.
        if (box->id() == profession_) creation_.chooseProfession(int(box->number()));
    }

    void sliderMoved(CThumbGump* moved, int position, int length) override {
        for (int i = 0; i < 3; ++i)
            if (sliders_[i] == moved->id()) {
                // balance() keeps the three statistics within kStatBalance. Every number box is
                // refreshed, but only the other two thumbs are moved, so the dragged thumb stays
                // under the pointer.
                balance(values().stats, i, sliderValue(position, length, kStatMin, kStatSliderSpan), kStatBalance);
                for (int k = 0; k < 3; ++k) {
                    if (auto* n = input(numbers_[k])) n->setNumber(values().stats[size_t(k)]);
                    if (k != i) place(thumb(sliders_[k]), values().stats[size_t(k)], kStatMin, kStatSliderSpan);
                }
            }
    }

    void next() {
        // A missing name field counts as an empty name, which then goes through checkName like any
        // other.
        const std::string name = input(name_) ? input(name_)->text() : std::string();
        switch (checkName(name)) {
        // A rejected name shows its message over this step and returns, so nothing is saved and
        // the step does not change.
        case NameVerdict::TooShort: return creation_.message(creation_text::kNameTooShort, step_);
        case NameVerdict::Unacceptable: return creation_.message(creation_text::kBadName, step_);
        case NameVerdict::Ok: break;
        }
        // The name and password are stored only after the name passes; the password itself is not
        // checked here.
        values().name = name;
        values().password = input(password_) ? input(password_)->text() : std::string();
        creation_.go(step_, CreationStep::Skills);
    }

    // These stay kNoGump until build() creates their controls.
    ui::GumpId name_ = ui::kNoGump, password_ = ui::kNoGump, profession_ = ui::kNoGump;
    ui::GumpId numbers_[3] = {}, sliders_[3] = {};
};

}  // namespace

std::unique_ptr<CCreationScreen> newStatisticsScreen(CCharacterCreation& c) {
    return std::make_unique<CStatisticsScreen>(c);
}

}  // namespace ks::screens
