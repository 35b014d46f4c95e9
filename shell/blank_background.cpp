// The application shell: start-up in twenty steps, shutdown in five.
#include "shell/blank_background.h"

#include <cmath>
#include <cstring>

#include "cpu/m6502.h"
#include "hardware/nes_hardware.h"
#include "sound/sound_emulation.h"

// Takes the program from the instruction box to a window ready for frames, and down again when a
// close is asked for. Form_StartUp keeps the geometry in Form as twips and converts to pixels as
// it calls the platform; Form_Load then runs the machine while Shell.EmulationRunning holds.
// Form_Unload, registered as the close handler, clears that flag, which is how a close ends the
// loop.
ShellState Shell;
FormState Form;

const char* const WindowTitle = "Quorix";
const char* const InstructionText =
    "\r\n"
    "\r\n"
    "        F2 starts new game\r\n"
    "        Cursor keys to move ship, CTRL to fire\r\n"
    "        ESC key to quit\r\n"
    "\r\n"
    "Support for 4 button gamepad too...";

namespace {

// 286 by 349 pixels at 15 twips each; step 14 replaces this size with the whole screen.
constexpr float FirstWidthTwips = 4290;
constexpr float FirstHeightTwips = 5235;

void PlaceWindow() {
    Window_Move(Shell_TwipsToPixels(Form.FormLeft), Shell_TwipsToPixels(Form.FormTop),
                Shell_TwipsToPixels(Form.FormWidth), Shell_TwipsToPixels(Form.FormHeight));
}

}  // namespace

int32_t Shell_TwipsToPixels(double twips) {
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<int32_t>(std::nearbyint(twips / TwipsPerPixel));
}

void Form_StartUp() {
    MessageBox(InstructionText, WindowTitle);  // 1

    Window_SetUnloadHandler(Form_Unload);  // 2
    Form.FormWidth = FirstWidthTwips;
    Form.FormHeight = FirstHeightTwips;
    Form.FormLeft = (Screen_WidthPx() * TwipsPerPixel - FirstWidthTwips) / 2;
    Form.FormTop = (Screen_HeightPx() * TwipsPerPixel - FirstHeightTwips) / 2;
    Window_Show(Shell_TwipsToPixels(Form.FormWidth), Shell_TwipsToPixels(Form.FormHeight));

    // Raised before step 18 handles messages: a close there clears it, and Form_Load then never
    // enters the machine loop.
    Shell.EmulationRunning = true;  // 3
    Ppu.FirstWrite = true;

    Sound_AllNotesOff();  // 4

    Form.FormLeft = 0;  // 5
    Form.FormTop = 0;
    PlaceWindow();

    Shell_FillBitValue();  // 6

    // Must come before step 11: Midi_ProgramChange drops its message while the device is closed,
    // so the channels would not get their instruments.
    Midi_Open();                // 7
    Video_BuildColourTables();  // 8
    Ppu_BuildPatternDecode();   // 9
    Cart_PowerOn();             // 10
    Sound_Init();               // 11
    Cpu_BuildOpcodeTable();     // 12

    Form.JoystickInfo.dwSize = sizeof(JOYINFOEX);  // 13
    Form.JoystickInfo.dwFlags = JOY_RETURNALL;
    if (joyGetPosEx(0, &Form.JoystickInfo) == JOYERR_NOERROR) Shell.JoystickPresent = true;

    Form.FormWidth = static_cast<float>(Screen_WidthPx() * TwipsPerPixel);  // 14
    Form.FormHeight = static_cast<float>(Screen_HeightPx() * TwipsPerPixel);
    PlaceWindow();

    // A screen of 1920 x 1080 gives 1280 x 982 pixels, which step 16 places at 320, 49.
    Form.GameScrnWidth = static_cast<float>(Form.FormWidth / 1.5);  // 15
    Form.GameScrnHeight = static_cast<float>(Form.FormHeight / 1.1);

    Form.GameScrnLeft = Form.FormWidth / 2 - Form.GameScrnWidth / 2;  // 16
    Form.GameScrnTop = Form.FormHeight / 2 - Form.GameScrnHeight / 2;
    GameScrn_Place(Shell_TwipsToPixels(Form.GameScrnLeft), Shell_TwipsToPixels(Form.GameScrnTop),
                   Shell_TwipsToPixels(Form.GameScrnWidth),
                   Shell_TwipsToPixels(Form.GameScrnHeight));

    Form.FrameBitmapInfo = {};  // 17
    Form.FrameBitmapInfo.biWidth = 256;
    // A negative height means the top row comes first in memory.
    Form.FrameBitmapInfo.biHeight = -240;
    Form.FrameBitmapInfo.biSize = sizeof(BITMAPINFOHEADER);
    Form.FrameBitmapInfo.biBitCount = 32;
    Form.FrameBitmapInfo.biPlanes = 1;
    Video_SetPictureArea(Shell_TwipsToPixels(Form.GameScrnWidth),
                         Shell_TwipsToPixels(Form.GameScrnHeight), &Form.FrameBitmapInfo);

    DoEvents();  // 18
}

void Form_Load() {
    Form_StartUp();                                // 1-18
    while (Shell.EmulationRunning) Machine_Run();  // 19
}

// Returns to whoever asked for the close; the program ends only once Form_Load's loop tests the
// flag again.
void Form_Unload() {
    Shell.EmulationRunning = false;  // 2

    for (int w = 3; w >= 0; --w) std::memset(Bus.PrgWindow[w], 0, sizeof Bus.PrgWindow[w]);  // 3
    std::memset(Bus.SaveRam, 0, sizeof Bus.SaveRam);
    std::memset(Bus.WorkRam, 0, sizeof Bus.WorkRam);
    std::memset(Ppu.PpuMemory, 0, sizeof Ppu.PpuMemory);
    std::memset(Cart.ChrImage, 0, sizeof Cart.ChrImage);
    std::memset(Cart.PrgImage, 0, sizeof Cart.PrgImage);

    Midi_Close();  // 4

    Window_Destroy();  // 5
}
