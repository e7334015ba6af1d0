/*
 * Shows the texts over heads as gumps and keeps each speaker's texts stacked. CBarkTexts links
 * each speaker's texts from newest to oldest through newer_ and older_. It keeps the newest in
 * newest_, or, for kNoSerial, in the manager's SystemText slot. show measures, draws and places a
 * new text over its anchor, pushes the older texts up and restacks the chain to fit the screen.
 * The manager calls back through hooks to expire, move and raise texts. A destroyed text unlinks
 * itself, and quiet_ holds back restacking during bulk destroys.
 */
#include "ui/bark_gump.h"

#include <algorithm>
#include <vector>

#include "ui/font_set.h"
#include "ui/gump_manager.h"
#include "ui/journal.h"

namespace ks::ui {

namespace {

// The texts of a chain, newest first.
std::vector<CBarkGump*> chainOf(CBarkGump* newest) {
    std::vector<CBarkGump*> chain;
    for (CBarkGump* b = newest; b; b = b->older()) chain.push_back(b);
    return chain;
}

// Clamps into [0, high], with 0 winning when high is negative: clampTo(700, 639) is 639 and
// clampTo(5, -10) is 0.
int clampTo(int v, int high) { return std::max(0, std::min(v, high)); }

}  // namespace

CBarkGump::CBarkGump(CBarkTexts& texts, Serial speaker, std::string_view text, Hue hue, uint16_t font, int w,
                     int h)
    : CGump(0, 0, 1, w, h), texts_(texts), speaker_(speaker), text_(clampText(text)), hue_(hue), font_(font) {
    name = "bark gump";
    owner = speaker;  // the texts close with their speaker
}

// Unlinking before the gump goes keeps the chain and its head from pointing at it.
void CBarkGump::Destroy() { texts_.unlink(*this); }

void CBarkGump::OnMouseOver(int, int) {
    if (manager()) manager()->BringToFront(this, true);
}

// ---------------------------------------------------------------------------

CBarkTexts::CBarkTexts(CGumpManager& gumps, BarkAnchors& anchors) : gumps_(gumps), anchors_(anchors) {
    // These lambdas capture this, so the destructor clears them.
    gumps_.expireTexts = [this] { expire(); };
    gumps_.moveAttachedTexts = [this](CGump& w, int dx, int dy, ClipRect& changed) { moveAttached(w, dx, dy, changed); };
    gumps_.raiseAttachedTexts = [this](CGump& w) { raiseAttached(w); };
}

CBarkTexts::~CBarkTexts() {
    destroyAll();
    gumps_.expireTexts = nullptr;
    gumps_.moveAttachedTexts = nullptr;
    gumps_.raiseAttachedTexts = nullptr;
}

void CBarkTexts::setJournalKind(JournalKind kind, std::string speakerName) {
    kind_ = kind;
    speakerName_ = std::move(speakerName);
}

// Texts without a speaker keep their head in the manager's slot, not in newest_, so follow never
// visits them.
CBarkGump* CBarkTexts::newest(Serial speaker) const {
    if (speaker == kNoSerial) return static_cast<CBarkGump*>(gumps_.slot(GumpSlot::SystemText));
    auto it = newest_.find(speaker);
    return it == newest_.end() ? nullptr : it->second;
}

void CBarkTexts::setNewest(Serial speaker, CBarkGump* bark) {
    if (speaker == kNoSerial) return gumps_.setSlot(GumpSlot::SystemText, bark);
    if (bark)
        newest_[speaker] = bark;
    else
        newest_.erase(speaker);
}

CBarkGump* CBarkTexts::show(Serial speaker, std::string_view text, Hue hue, uint16_t font) {
    text = clampText(text);
    const UiServices& s = gumps_.services();
    // The pending journal kind is used up by this text, whatever becomes of it.
    JournalKind kind = kind_;
    std::string name = std::move(speakerName_);
    setJournalKind(JournalKind::Plain);
    if (!s.fonts || !s.fonts->hasFont(font)) return nullptr;

    std::string prefix = kind == JournalKind::Speech ? name + ": " : kind == JournalKind::Label ? "You see: " : "";
    // The journal gets the line before the anchor is asked, so a text with no place on screen is
    // still recorded.
    if (s.journal) s.journal->add(prefix + std::string(text), hue);

    bool label = kind == JournalKind::Label;
    BarkAnchor anchor{kSystemAnchorX, kSystemAnchorY, false, kNoGump};
    if (speaker != kNoSerial) {
        std::optional<BarkAnchor> a = anchors_.anchorOf(speaker, label);
        if (!a) return nullptr;  // e.g. an item in a container whose window is closed
        anchor = *a;
    }
    int wrap = speaker != kNoSerial ? kSpeakerWrap : kSystemWrap;
    // An empty text is measured and drawn as one space, and the size is kept at least 1 by 1.
    std::string_view shown = text.empty() ? std::string_view(" ") : text;
    TextExtent e = s.fonts->measureWrapped(font, shown, wrap);
    int w = std::max(e.width, 1), h = std::max(e.height, 1);

    auto made = std::make_unique<CBarkGump>(*this, speaker, text, hue, font, w, h);
    CBarkGump& bark = *made;
    s.fonts->drawWrapped(0, 0, font, hue, shown, wrap, bark.frames[0].surface());
    bark.label_ = label;
    bark.follows_ = speaker != kNoSerial && anchor.follows;
    bark.window_ = anchor.window;
    bark.anchorX_ = anchor.x, bark.anchorY_ = anchor.y;
    bark.createdAt_ = s.now();
    bark.lifetime_ = lifetimeFor(h);
    // A speaker's text is centred on the anchor and ends just above it: anchor (320, 200) and a
    // text 100 by 30 give x 270 and y 170. A system text starts at the anchor's x.
    int x = speaker != kNoSerial ? anchor.x - w / 2 : anchor.x;
    place(bark, x, anchor.y - h, kScreenHeight - 1);

    // The older texts of the chain make room above the new one.
    CBarkGump* older = newest(speaker);
    // placedY_ moves without clamping while y is clamped: an older text at placedY_ 10, pushed by
    // 30, gets placedY_ -20 and y 0.
    for (CBarkGump* o = older; o; o = o->older_) {
        o->placedY_ -= h;
        o->y = clampTo(o->y - h, kScreenHeight - o->height);
    }
    // The manager takes ownership; bark still refers to the same object, so linking goes on
    // through it.
    gumps_.AddGump(std::move(made));
    bark.older_ = older;
    if (older) older->newer_ = &bark;
    setNewest(speaker, &bark);
    // Passing the new text as keep means it is never dropped, even when it is taller than the
    // screen.
    restack(&bark, &bark);
    return &bark;
}

void CBarkTexts::place(CBarkGump& bark, int x, int y, int bottomLimit) {
    // placedX_ and placedY_ keep the wanted position, so later moves start from it and not from a
    // clamped one.
    bark.placedX_ = x, bark.placedY_ = y;
    bark.x = clampTo(x, kScreenWidth - 1 - bark.width);
    bark.y = clampTo(y, bottomLimit - bark.height);
}

void CBarkTexts::restack(CBarkGump* newestText, const CBarkGump* keep) {
    std::vector<CBarkGump*> chain = chainOf(newestText);
    int total = 0;
    for (CBarkGump* b : chain) total += b->height;
    bool wasQuiet = quiet_;
    quiet_ = true;
    // The oldest texts are destroyed until the chain is shorter than the screen, stopping at keep.
    // quiet_ stops each destroy's unlink from restacking the chain being trimmed.
    while (total >= kScreenHeight && !chain.empty() && chain.back() != keep) {
        total -= chain.back()->height;
        gumps_.destroy(chain.back());
        chain.pop_back();
    }
    quiet_ = wasQuiet;
    if (chain.empty()) return;
    // Judged by where the texts would stand before clamping: texts pushed
    // past an edge one by one would otherwise pile up on it.
    if (chain.back()->placedY_ < 0) {
        // Down from the top, oldest first.
        int y = 0;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            (*it)->y = (*it)->placedY_ = y;
            y += (*it)->height;
        }
    } else if (chain.front()->placedY_ + chain.front()->height > kScreenHeight) {
        // Up from the bottom, newest first; a text taller than the screen
        // keeps its top on the screen.
        int y = std::max(0, kScreenHeight - chain.front()->height);
        for (CBarkGump* b : chain) {
            if (b != chain.front()) y -= b->height;
            b->y = b->placedY_ = y;
        }
    }
    gumps_.markChanged();
}

void CBarkTexts::unlink(CBarkGump& bark) {
    CBarkGump* newer = bark.newer_;
    CBarkGump* older = bark.older_;
    if (newer) newer->older_ = older;
    if (older) older->newer_ = newer;
    // Only the head has no newer text; removing it makes its older text, or nothing, the new head.
    if (!newer) setNewest(bark.speaker_, older);
    bark.newer_ = bark.older_ = nullptr;
    if (quiet_) return;
    if (CBarkGump* head = newest(bark.speaker_)) restack(head, nullptr);
}

void CBarkTexts::follow() {
    std::vector<Serial> speakers;
    speakers.reserve(newest_.size());
    // The speakers are copied first because destroying and unlinking can erase entries of newest_
    // during the walk.
    for (const auto& [speaker, bark] : newest_) speakers.push_back(speaker);
    for (Serial speaker : speakers) {
        CBarkGump* head = newest(speaker);
        if (!head) continue;
        if (head->window_ != kNoGump && !gumps_.find(head->window_)) {
            // The container window they stood in has closed.
            destroyOf(speaker);
            continue;
        }
        if (!head->follows_) continue;
        // Plain texts and labels can have different anchors, so each kind is asked at most once
        // per speaker per frame.
        std::optional<BarkAnchor> anchors[2];
        bool asked[2] = {false, false};
        bool moved = false;
        for (CBarkGump* b : chainOf(head)) {
            int k = b->label_ ? 1 : 0;
            if (!asked[k]) anchors[k] = anchors_.anchorOf(speaker, b->label_), asked[k] = true;
            if (!anchors[k]) continue;  // not shown now: the texts stay where they are
            // For example, an anchor moving from (300, 200) to (310, 195) moves each text 10 right
            // and 5 up from its wanted place.
            int dx = anchors[k]->x - b->anchorX_, dy = anchors[k]->y - b->anchorY_;
            if (dx == 0 && dy == 0) continue;
            ClipRect before = b->screenRect();
            b->anchorX_ = anchors[k]->x, b->anchorY_ = anchors[k]->y;
            place(*b, b->placedX_ + dx, b->placedY_ + dy, kScreenHeight - 1);
            // The dirty area covers both the old and the new place, cut to the screen.
            gumps_.addDirtyRect(intersection(unite(before, b->screenRect()), kScreenRect));
            moved = true;
        }
        if (moved) restack(head, nullptr);
    }
}

void CBarkTexts::expire() {
    uint32_t now = gumps_.services().now();
    gumps_.forEachTopLevel([&](CGump& g) {
        if (!g.IsBark()) return;
        auto& b = static_cast<CBarkGump&>(g);
        // Unsigned subtraction gives the elapsed time even after the tick count wraps; only texts
        // of this CBarkTexts are judged.
        if (&b.texts_ == this && now - b.createdAt_ >= b.lifetime_) gumps_.destroy(&b);
    });
}

void CBarkTexts::destroyOf(Serial speaker) {
    bool wasQuiet = quiet_;
    quiet_ = true;
    while (CBarkGump* b = newest(speaker)) gumps_.destroy(b);
    quiet_ = wasQuiet;
}

void CBarkTexts::destroyAll() {
    bool wasQuiet = quiet_;
    quiet_ = true;
    gumps_.forEachTopLevel([&](CGump& g) {
        if (g.IsBark() && &static_cast<CBarkGump&>(g).texts_ == this) gumps_.destroy(&g);
    });
    quiet_ = wasQuiet;
}

void CBarkTexts::moveAttached(CGump& window, int dx, int dy, ClipRect& changed) {
    for (CGump* g : gumps_.topLevel()) {
        if (!g->IsBark() || g->closed()) continue;
        auto* b = static_cast<CBarkGump*>(g);
        if (b->window_ != window.id()) continue;
        changed = unite(changed, b->screenRect());
        b->x += dx, b->y += dy;
        b->placedX_ += dx, b->placedY_ += dy;
        // The placed and anchor positions move with the text, so a later follow compares against
        // the moved anchor and does not move the text a second time.
        b->anchorX_ += dx, b->anchorY_ += dy;
        changed = unite(changed, b->screenRect());
    }
}

void CBarkTexts::raiseAttached(CGump& window) {
    // A raised bark is skipped; attached texts are raised only for windows.
    if (window.IsBark()) return;
    std::vector<CGump*> attached;
    for (CGump* g : gumps_.topLevel())
        if (g->IsBark() && !g->closed() && static_cast<CBarkGump*>(g)->window_ == window.id()) attached.push_back(g);
    // Attached texts are brought in front so they stay over the window they stand in.
    for (CGump* g : attached) gumps_.BringToFront(g, true);
}

}  // namespace ks::ui
