#pragma once
// Small helpers both shops share.
#include <cstddef>

#include "platform/objects.h"

namespace qs::shop {

// Shows or hides an object the content may have left unset.
inline void show(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

// The object's position among its parent's children (0 for a root).
inline int siblingIndex(const SceneObject& o) {
    const SceneObject* parent = o.parent();
    if (!parent) return 0;
    const auto& kids = parent->children();
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (kids[i] == &o) return static_cast<int>(i);
    return 0;
}

template <class T>
bool inRange(const T& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

}  // namespace qs::shop
