/*
 * Makes a root object persistent, unless a persistent root with the same name and this behaviour
 * already exists; then the newcomer is destroyed and the earlier one stays.
 */
#include "flow/tillend.h"
#include "platform/engine.h"

namespace qs {

void tillend::start() {
    Engine& e = engine();
    SceneObject& self = object();
    if (self.parent()) {
        e.log("tillend: " + self.text() + " is not a root object; it stays in its scene");
        return;
    }
    for (SceneObject* r : e.roots())
        if (r != &self && r->persistent() && r->name() == self.name() && r->get<tillend>()) {
            e.destroy(self);
            return;
        }
    e.makePersistent(self);
}

}  // namespace qs
