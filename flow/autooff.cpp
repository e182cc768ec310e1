/*
 * Deactivates its own object from a timer that start arms.
 */
#include "flow/autooff.h"

namespace qs {

void autooff::start() { invoke(&autooff::delay, kSeconds); }

void autooff::delay() { object().setActive(false); }

}  // namespace qs
