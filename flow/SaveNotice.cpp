/*
 * Watches the preference store on each update and, when it no longer keeps changes, shows a note
 * that a timer hides again.
 */
#include "flow/SaveNotice.h"

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/statics.h"

namespace qs {

bool SaveNotice::shownThisRun = false;

namespace {
const StaticReset resetStatics{[] { SaveNotice::shownThisRun = false; }};
}  // namespace

void SaveNotice::update() {
    if (shownThisRun || !note || engine().prefs().keepsChanges()) return;
    // Set before the note is shown, so later updates return at the first test and the timer is not
    // armed twice.
    shownThisRun = true;
    note->setActive(true);
    invoke(&SaveNotice::hide, kSeconds);
}

void SaveNotice::hide() {
    if (note) note->setActive(false);
}

}  // namespace qs
