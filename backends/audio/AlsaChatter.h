#pragma once
// Linux's sound library writes its own complaints straight to stderr while SDL probes for an
// output: eight lines on a machine without a sound card, all before the game can say anything.
// capture() routes them into a counter instead, so the one line the desktop writes about sound
// is the only one; the last message is kept for a real fault report. Elsewhere it does nothing.
#include <string>

namespace qs::alsaChatter {

// Installs the handler when the library is present; call before the audio subsystem starts.
void capture();
// Messages caught since capture(), and the text of the last one.
int count();
std::string last();

}  // namespace qs::alsaChatter
