#pragma once
// How the renderer draws the listed tubes, kept between frames. Tubes shown whole (the faint
// outline, finished lines) rarely change: those of one look (colour and shine) are drawn as one
// mesh, built again only when a member, its place in the list, its shape, radius, side count or
// position changed. Tubes shown in part (the line being drawn, a clipping animation) are drawn
// one by one; tubes showing nothing or whose look is switched off are not drawn.
//
// The plan is made again only when the list, the engine's shape (Engine::sceneVersion) or the
// tubes' own count (tubeVersion(), platform/watched.h) moved, so a frame in which no tube
// changed group, shape or place reads no tube. Made again, each batch's signature (its members
// and what their meshes are built from) is compared with the last one, and only the batches
// whose signature changed are marked for building.
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/render.h"
#include "platform/splines.h"

namespace qs {

class Engine;

class TubeBatches {
public:
    struct Member {
        const Tube* tube;
        int order;  // the place in the list, which sets the tube's depth step
    };
    // The look a batch is drawn with: colour (r, g, b, a) and shine.
    using Look = std::tuple<float, float, float, float, float>;
    struct Batch {
        std::vector<Member> members;  // in list order
        std::uint64_t signature = 0;
        bool stale = true;  // its mesh has to be built (again); the renderer clears it once built
    };

    // Brings the plan up to date with the tube list the renderer draws, which must have been
    // gathered from this engine since its shape last changed (gatherDrawList, as the shell keeps
    // it). True when it looked at the tubes again.
    bool refresh(const Engine& engine, const std::vector<const Tube*>& list);

    std::map<Look, Batch>& batches() { return batches_; }
    const std::map<Look, Batch>& batches() const { return batches_; }
    // Tubes shown in part, in list order.
    const std::vector<Member>& singles() const { return singles_; }

    // The material a tube is drawn with, and whether it is drawn at all (a look switched off).
    static Material materialOf(const Tube& tube, bool& shown);
    static Material materialOf(const Look& look);

private:
    struct Stamp {
        const Engine* engine = nullptr;
        std::uint64_t scene = 0, tubes = 0;
        const Tube* const* list = nullptr;
        std::size_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp_;
    std::map<Look, Batch> batches_;
    std::vector<Member> singles_;
};

}  // namespace qs
