// Placeholder: the controller.
#include "hardware/nes_hardware.h"
#include "platform/declares.h"

InputState Input;

void Input_Poll() {
    if (GetAsyncKeyState(VK_ESCAPE)) Window_RequestClose();
}
void Input_PulseStart() {}
void Input_PollJoystick() {}
