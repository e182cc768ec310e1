/*
 * Groups whole tubes into one batch per look and keeps partly shown ones in a plain list.
 * refresh() compares a stamp of its inputs first, then regroups the listed tubes and settles which
 * meshes are out of date by holding each batch against the earlier one of the same look. The stale
 * flag is shared with the renderer, which clears it after building.
 */
#include "backends/gl/TubeBatches.h"

#include "platform/engine.h"

namespace qs {

namespace {

// What a batch's mesh is built from: each member's identity (a tube freed and another made in
// its memory has another lifetime token), place, shape, radius, side count and position.
std::uint64_t signatureOf(const std::vector<TubeBatches::Member>& members) {
    std::uint64_t sig = 1469598103934665603ull;
    // Xor then multiply for each byte, in the FNV-1a manner, so order counts: the same tubes in
    // another sequence give another signature.
    auto mix = [&sig](const void* p, std::size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        for (std::size_t k = 0; k < n; ++k) sig = (sig ^ c[k]) * 1099511628211ull;
    };
    for (const TubeBatches::Member& m : members) {
        const void* life = m.tube->lifetime().get();
        std::uint64_t version = m.tube->spline.version();
        Vec3 at = m.tube->object().position();
        float shape[2] = {m.tube->radius, static_cast<float>(m.tube->sides)};
        mix(&life, sizeof life), mix(&version, sizeof version), mix(&at, sizeof at), mix(shape, sizeof shape);
        mix(&m.order, sizeof m.order);
    }
    return sig;
}

}  // namespace

Material TubeBatches::materialOf(const Tube& tube, bool& shown) {
    shown = true;
    if (const MeshRenderer* mr = tube.object().get<MeshRenderer>()) {
        shown = mr->enabled();
        return mr->material;
    }
    return Material{"", {0.85f, 0.85f, 0.88f, 1}, 0.4f};
}

Material TubeBatches::materialOf(const Look& look) {
    auto [r, g, b, a, shine] = look;
    return Material{"", {r, g, b, a}, shine};
}

bool TubeBatches::refresh(const Engine& engine, const std::vector<const Tube*>& list) {
    // The list is known by address and length only, so entries replaced in place go unnoticed
    // unless a version moved as well.
    const Stamp now{&engine, engine.sceneVersion(), tubeVersion(), list.data(), list.size()};
    if (now == stamp_) return false;
    stamp_ = now;

    std::map<Look, Batch> fresh;
    singles_.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Tube& t = *list[i];
        bool shown = true;
        Material mat = materialOf(t, shown);
        if (!shown || t.showsNothing()) continue;
        const Member member{&t, static_cast<int>(i)};
        // A clip of 0 to 1 is whole; 0 to 0.6 goes to the singles.
        if (t.clipFrom() <= 0 && t.clipTo() >= 1)
            fresh[{mat.color.r, mat.color.g, mat.color.b, mat.color.a, mat.shine}].members.push_back(member);
        else
            singles_.push_back(member);
    }
    for (auto& [look, batch] : fresh) {
        batch.signature = signatureOf(batch.members);
        auto before = batches_.find(look);
        // A batch still waiting to be built stays stale even when its signature is equal;
        // otherwise a second refresh before drawing would lose the pending build.
        batch.stale = before == batches_.end() || before->second.stale || before->second.signature != batch.signature;
    }
    batches_ = std::move(fresh);
    return true;
}

}  // namespace qs
