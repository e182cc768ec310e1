/*
 * While the pointer is held, each update sweeps a sphere along its ray, keeps the nearest hit
 * tagged targetTag, records that object and passes the collider on; without such a hit,
 * refCollider keeps its earlier value.
 */
#include "board/cloesethit.h"

#include "board/selectNearestJoint.h"
#include "platform/engine.h"

namespace qs {

void cloesethit::update() {
    const Input& in = engine().input();
    if (!in.pointerHeld()) return;
    Camera* cam = camera_.get();
    if (!cam || !cam->isActiveAndEnabled()) {
        cam = Camera::main(engine());
        if (!cam) return;
        camera_ = cam->weak<Camera>();
    }
    Ray ray = cam->screenRay(in.pointerPosition());
    const RaycastHit* kept = nullptr;
    // kept points into this vector, so hits must stay unmodified until the last use of kept.
    std::vector<RaycastHit> hits = sphereCastAll(engine(), ray, radius);
    // Strictly nearer only: on equal distances the earlier hit in the query's order stays.
    for (const RaycastHit& h : hits)
        if (h.collider && h.collider->object().compareTag(targetTag) && (!kept || h.distance < kept->distance))
            kept = &h;
    if (!kept) return;
    refCollider = &kept->collider->object();
    if (nearestPoint) nearestPoint->nearest(kept->collider);
}

}  // namespace qs
