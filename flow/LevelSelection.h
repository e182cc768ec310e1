#pragma once
// The level-selection screen: a scrolling grid of every level with its number. Levels up to the
// highest one reached can be played, the current one is marked and later ones are locked.
// Picking one hands its number to LevelManager::levelSelection.
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/objects.h"
#include "platform/ui.h"

namespace qs {

class LevelManager;

class LevelSelection : public Behaviour {
public:
    LevelManager* manager = nullptr;
    UiElement* grid = nullptr;     // holds the cells; scrolled vertically
    UiElement* viewport = nullptr;  // the visible part of the grid
    SceneObject* loading = nullptr;  // shown over the screen from a choice to its reload
    Text* status = nullptr;          // "Loading Level N..." after a choice
    AudioSource* click = nullptr;
    int columns = 4;
    float cell = 200, gap = 36;  // canvas units
    int lockedAhead = 8;         // locked levels shown past the highest one reached
    // The pack name of each level file, tutorial first. A level whose pack differs from the one
    // before starts a new row under a heading with that name; past the last file the names
    // repeat as the figures do.
    std::vector<std::string> packs;
    float headingHeight = 120;   // canvas units
    Color headingColor{0.93f, 0.94f, 1, 1};
    Color playable{1, 1, 1, 1};
    Color current{1.0f, 0.83f, 0.25f, 1};
    Color locked{0.55f, 0.57f, 0.65f, 1};

    void onEnable() override;
    void update() override;

    // Levels the grid shows (one-based 1 .. count) for this many figures and the highest
    // zero-based level reached.
    static int cellCount(int figures, int highest, int lockedAhead);
    // The pack a zero-based level shows under ("" without pack names).
    const std::string& packOf(int level) const;

    // Where the grid puts its cells and pack headings: rows of `columns` cells, each pack
    // starting a new row under its heading. Tops are distances down from the grid's top.
    struct Layout {
        struct Cell {
            int column = 0;
            float top = 0;
        };
        struct Heading {
            std::string name;
            float top = 0;
        };
        std::vector<Cell> cells;
        std::vector<Heading> headings;
        float height = 0;
    };
    Layout layout(int cells) const;
    // The zero-based level a cell stands for, and whether it can be picked.
    void pick(int level);
    bool choosing() const { return chosen_ >= 0; }
    float scroll() const { return scroll_; }

private:
    void build();
    void setScroll(float s);
    int chosen_ = -1;
    float scroll_ = 0;
    float lastY_ = 0;
    float dragged_ = 0;
    bool dragging_ = false;
    std::vector<SceneObject*> cells_;
    std::vector<SceneObject*> headings_;
};

}  // namespace qs
