/*
 * Each enable arms a timer whose callback deactivates the object.
 */
#include "flow/fadein.h"

namespace qs {

void fadein::onEnable() { invoke(&fadein::delay, kSeconds); }

void fadein::delay() { object().setActive(false); }

}  // namespace qs
