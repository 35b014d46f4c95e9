// The clock over the multimedia timer: milliseconds since the system started,
// and the sleep that paces each frame. The default timer resolution (15.6 ms)
// would turn an 18 ms frame into 31, so it is set to 1 ms while the game runs.
#include "platform/win32_internal.h"
#include "platform/win32_layer.h"

void Win32Clock_Begin() {
    if (Win.PeriodSet) return;
    Win.PeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
}

void Win32Clock_End() {
    if (!Win.PeriodSet) return;
    timeEndPeriod(1);
    Win.PeriodSet = false;
}

uint32_t Win32_TimeGetTime() {
    return timeGetTime();
}

void Win32_Sleep(uint32_t ms) {
    Sleep(ms);
}
