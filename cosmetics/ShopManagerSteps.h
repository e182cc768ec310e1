#pragma once
// The steps both shop managers take over their button list. Each manager passes its own names
// (for log lines) and keeps only what differs from its twin in its own file.
#include <cstddef>
#include <string>
#include <vector>

#include "cosmetics/ShopSupport.h"
#include "platform/engine.h"
#include "platform/prefs.h"

namespace qs::shop {

// Buttons[index] when it exists; otherwise null and one log line "<owner>.<what>: no <noun> button N".
template <class B>
B* buttonAt(const std::vector<B*>& buttons, int index, Engine& engine, const char* owner, const char* what,
            const char* noun) {
    if (inRange(buttons, index) && buttons[static_cast<std::size_t>(index)])
        return buttons[static_cast<std::size_t>(index)];
    engine.log(std::string(owner) + "." + what + ": no " + noun + " button " + std::to_string(index));
    return nullptr;
}

// First run of a shop: item 0 unlocked, the stored selection marked, the first-run key set.
template <class Lookup>
void firstRun(Prefs& prefs, const char* firstTimeKey, int firstTimeDefault, int selected, Lookup button) {
    if (prefs.getInt(firstTimeKey, firstTimeDefault) != 0) return;
    if (auto* first = button(0)) first->setSkinStatus(true);
    if (auto* b = button(selected)) b->Selected(true);
    prefs.setInt(firstTimeKey, 1);
}

inline const std::string* iconAt(const std::vector<std::string>& images, int index, Engine& engine,
                                 const char* owner, const char* noun) {
    if (inRange(images, index)) return &images[static_cast<std::size_t>(index)];
    engine.log(std::string(owner) + ".GetSkinSprite: no icon for " + noun + " " + std::to_string(index));
    return nullptr;
}

// A tap: remember the button, refresh every button's status and clear every selected mark.
template <class B>
void noteTapped(B*& current, B* tapped, const std::vector<B*>& buttons) {
    current = tapped;
    for (B* b : buttons) {
        if (!b) continue;
        b->StatusChecker();
        b->Selected(false);
    }
}

// The advert for the last tapped item paid out: unlock it and tap it again.
template <class B>
void unlockTapped(B* current, Engine& engine, const char* noneTappedLine) {
    if (!current) {
        engine.log(noneTappedLine);
        return;
    }
    current->setSkinStatus(true);
    current->StatusChecker();
    current->OnnewClick();
}

inline void hideAll(const std::vector<SceneObject*>& objects) {
    for (SceneObject* o : objects) show(o, false);
}

template <class B>
void deselectAll(const std::vector<B*>& buttons) {
    for (B* b : buttons)
        if (b) b->Selected(false);
}

template <class B>
void unlock(B* b) {
    if (!b) return;
    b->setSkinStatus(true);
    b->StatusChecker();
}

// Unlocks one locked item among 1 to 9 at random and taps it. The draw covers 1 to 9, so the
// "all unlocked" test covers exactly those: with item 0 locked and 1 to 9 unlocked, testing 0 as
// well would draw for ever.
template <class B, class Lookup>
void unlockRandom(const std::vector<B*>& buttons, Engine& engine, Lookup button) {
    for (int i = 1; i <= 9; ++i)
        if (!button(i)) return;
    bool anyLocked = false;
    for (int i = 1; i <= 9; ++i) anyLocked = anyLocked || !buttons[static_cast<std::size_t>(i)]->SkinStatus();
    if (!anyLocked) return;
    for (;;) {
        B* b = buttons[static_cast<std::size_t>(engine.random().range(1, 10))];
        if (b->SkinStatus()) continue;
        b->setSkinStatus(true);
        b->StatusChecker();
        b->OnnewClick();
        return;
    }
}

}  // namespace qs::shop
