// The browser layer's interface to its entry point (shell/web_main.cpp): the
// layer's state and calls that the entry point drives (platform/web_internal.h)
// and the test hook's view of the machine, which the entry point gives.
#pragma once

#include <cstdint>

#include "platform/web_internal.h"

// The scanline a MIDI message is sent on, for the page's tests (?test=1); set
// by the entry point before start-up.
extern int32_t (*WebTest_Scanline)();
