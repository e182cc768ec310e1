/*
 * Start arms a timer, and its callback deactivates the object.
 */
#include "flow/hardoff.h"

namespace qs {

void hardoff::start() { invoke(&hardoff::delay, kSeconds); }

void hardoff::delay() { object().setActive(false); }

}  // namespace qs
