#include "flow/LevelSelection.h"

#include <algorithm>
#include <cmath>

#include "flow/ButtonFeel.h"
#include "flow/LevelManager.h"
#include "flow/LevelTile.h"
#include "flow/PrefKeys.h"
#include "platform/engine.h"
#include "platform/prefs.h"

namespace qs {

namespace {
constexpr float kDragSlop = 24;  // canvas units of travel before a press becomes a scroll
// Levels are numbered beyond the figure list (it repeats), so the grid is capped at a size a
// player can scroll through.
constexpr int kMaxCells = 2000;
}  // namespace

int LevelSelection::cellCount(int figures, int highest, int lockedAhead) {
    long long n = std::max<long long>(figures, static_cast<long long>(highest) + 1 + lockedAhead);
    return static_cast<int>(std::clamp<long long>(n, 1, kMaxCells));
}

const std::string& LevelSelection::packOf(int level) const {
    static const std::string none;
    if (packs.empty() || level < 0) return none;
    // Stored level 0 is the tutorial (file 0); the others run through files 1 .. N and repeat.
    const long long n = static_cast<long long>(packs.size()) - 1;
    if (level == 0 || n <= 0) return packs.front();
    return packs[static_cast<std::size_t>((static_cast<long long>(level) - 1) % n + 1)];
}

LevelSelection::Layout LevelSelection::layout(int count) const {
    Layout out;
    const int cols = std::max(1, columns);
    const float pitch = cell + gap;
    float top = 0;
    int column = 0;
    for (int i = 0; i < count; ++i) {
        const std::string& pack = packOf(i);
        if (!pack.empty() && (i == 0 || pack != packOf(i - 1))) {
            if (column != 0) top += pitch;
            column = 0;
            out.headings.push_back({pack, top});
            top += headingHeight;
        }
        out.cells.push_back({column, top});
        if (++column == cols) {
            column = 0;
            top += pitch;
        }
    }
    out.height = top + (column != 0 ? pitch : 0);
    return out;
}

void LevelSelection::onEnable() {
    chosen_ = -1;
    dragging_ = false;
    build();
}

void LevelSelection::build() {
    Engine& e = engine();
    if (!grid || !manager) return;
    for (SceneObject* c : cells_) e.destroy(*c);
    cells_.clear();
    for (SceneObject* h : headings_) e.destroy(*h);
    headings_.clear();
    const int stored = manager->LevelNum();
    const int highest = std::max(stored, e.prefs().getInt(PrefKeys::HighestLevel, PrefKeys::LevelDefault));
    const int figures = static_cast<int>(manager->Levels.size()) + (manager->tutorialLevel ? 1 : 0);
    const int n = cellCount(figures, highest, lockedAhead);
    const int cols = std::max(1, columns);
    const float pitch = cell + gap;
    const float width = static_cast<float>(cols) * pitch - gap;
    const Layout at = layout(n);
    Engine::BuildScope scope(e);
    for (std::size_t h = 0; h < at.headings.size(); ++h) {
        SceneObject& o = e.create("pack" + std::to_string(h + 1), &grid->object());
        Text& t = o.add<Text>();
        t.text = at.headings[h].name;
        t.fontSize = 60;
        t.color = headingColor;
        t.align = Text::Align::Left;
        t.place({0.5f, 1}, {0, -at.headings[h].top - headingHeight / 2}, {width, headingHeight});
        headings_.push_back(&o);
    }
    for (int i = 0; i < n; ++i) {
        const TileState state = tileState(i, stored, highest);
        const bool open = state != TileState::Locked;
        SceneObject& o = e.create("level" + std::to_string(i + 1), &grid->object());
        Image& img = o.add<Image>();
        img.sprite = "button";
        const Layout::Cell& place = at.cells[static_cast<std::size_t>(i)];
        float x = -width / 2 + cell / 2 + static_cast<float>(place.column) * pitch;
        float y = -cell / 2 - place.top;
        img.place({0.5f, 1}, {x, y}, {cell, cell});
        Button& b = o.add<Button>();
        b.place({0.5f, 1}, {x, y}, {cell, cell});
        b.interactable = open;
        if (open) {
            const int level = i;
            b.addListener([this, level] { pick(level); });
            o.add<ButtonFeel>().click = click;
        }
        dressLevelTile(e, o, img, state, i, LevelManager::bestStars(e, i), cell, {playable, current, locked});
        cells_.push_back(&o);
    }
    grid->sizeDelta = {width, at.height};
    // Open on the row of the current level, with its pack's heading in view when it has one.
    setScroll(at.cells[static_cast<std::size_t>(std::clamp(stored, 0, n - 1))].top - pitch);
}

void LevelSelection::setScroll(float s) {
    if (!grid) return;
    float visible = viewport ? viewport->rectInUnits().h : 0;
    float maxScroll = std::max(0.0f, grid->sizeDelta->y - visible);
    scroll_ = std::clamp(s, 0.0f, maxScroll);
    grid->anchoredPosition.edit()->y = scroll_;
}

void LevelSelection::pick(int level) {
    // A press that scrolled the grid is no choice, and one choice is enough.
    if (dragged_ >= kDragSlop || chosen_ >= 0 || !manager) return;
    manager->levelSelection(level);
    // Refused when another reload is already on its way; that reload is what the player sees.
    if (!manager->selectionPending()) return;
    chosen_ = level;
    if (status) {
        status->text = "Loading Level " + std::to_string(static_cast<long long>(level) + 1) + "...";
        status->object().setActive(true);
    }
    // The grid closes at once; the note covers the screen until the reload, so nothing tapped
    // in the wait reaches the board or the buttons.
    if (loading) loading->setActive(true);
    object().setActive(false);
}

void LevelSelection::update() {
    const Input& in = engine().input();
    Canvas* c = grid ? grid->canvas() : nullptr;
    const float k = c ? c->scale() : 1;
    const float y = in.pointerPosition().y / k;
    if (in.pointerPressed()) {
        dragging_ = true;
        dragged_ = 0;
        lastY_ = y;
    } else if (dragging_ && in.pointerHeld()) {
        float dy = y - lastY_;
        dragged_ += std::fabs(dy);
        lastY_ = y;
        // Screen y grows upwards: dragging up moves the grid up and shows later rows.
        if (dragged_ >= kDragSlop) setScroll(scroll_ + dy);
    }
    if (!in.pointerHeld()) {
        dragging_ = false;
        dragged_ = 0;
    }
    // A notch turned away from the player shows the row above; each notch moves one row.
    if (in.wheel() != 0) setScroll(scroll_ - in.wheel() * (cell + gap));
}

}  // namespace qs
