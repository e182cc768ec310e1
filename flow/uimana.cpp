#include "flow/uimana.h"

namespace qs {

void uimana::restart() { engine().loadScene(engine().activeSceneName()); }

}  // namespace qs
