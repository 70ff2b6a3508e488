#pragma once
// The kitty keyboard protocol: a key reported as CSI code ; mods:event ;
// text u (and xterm's modifyOtherKeys, CSI 27 ; mods ; code ~, read the
// same way), as the PC keys it stands for.

#include <functional>

#include "CsiParams.h"
#include "host/Host.h"

namespace keltun {

// Hands `emit` the keys of one report, in order: none for a release, a bare
// press for a key the PC has no code for.
void kittyKeys(const CsiParams& p, const std::function<void(KeyEvent)>& emit);

}  // namespace keltun
