/*
 * Reloads whichever scene is active, looked up by name at the call.
 */
#include "flow/uimana.h"
#include "platform/engine.h"

namespace qs {

void uimana::restart() { engine().loadScene(engine().activeSceneName()); }

}  // namespace qs
