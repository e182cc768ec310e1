#pragma once
// The figure the frame benchmarks share.
#include <cmath>

#include "content/LevelData.h"

namespace qs::bench {

// Rows of gently curved tubes, each row ended by a connector up to the next: one chain of
// `count` tubes, each tube's end meeting the next one's start. Tubes keep the same size at
// every count (40 is eight rows of four), so a bigger figure is a wider and taller one and the
// finger meets as many tubes as it does on a small figure.
inline LevelData serpentine(int count, int* acrossOut = nullptr) {
    LevelData d;
    d.file = "bench.json";
    const int across = count <= 40 ? 4 : static_cast<int>(std::sqrt(static_cast<double>(count)) / 1.5);
    const int rows = (count + across) / (across + 1);
    Vec3 at{-0.5f * static_cast<float>(across), -0.5f * static_cast<float>(rows) + 0.2f, 0};
    for (int row = 0; static_cast<int>(d.tubes.size()) < count; ++row) {
        float dir = row % 2 == 0 ? 1.0f : -1.0f;
        for (int c = 0; c <= across && static_cast<int>(d.tubes.size()) < count; ++c) {
            TubeData t;
            t.kind = SplineKind::CatmullRom;
            Vec3 to = c < across ? at + Vec3{dir, 0, 0} : at + Vec3{0, 1, 0};
            Vec3 mid = (at + to) * 0.5f + (c < across ? Vec3{0, 0.15f, 0} : Vec3{0.15f * dir, 0, 0});
            t.points = {at, mid, to};
            d.tubes.push_back(t);
            at = to;
        }
    }
    for (std::size_t i = 0; i < d.tubes.size(); ++i) {
        if (i > 0) d.tubes[i].toStartFromZero.push_back({static_cast<int>(i - 1), false});
        if (i + 1 < d.tubes.size()) d.tubes[i].toStartFromOne.push_back({static_cast<int>(i + 1), true});
    }
    if (acrossOut) *acrossOut = across;
    return d;
}

}  // namespace qs::bench
