// State shared by the Win32 files of the platform layer.
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <mmsystem.h>

struct Win32Platform {
    HWND Window;    // BlankBackground: borderless, in the task bar
    HWND GameScrn;  // the picture area, a child with its own device context
    HWND Image1;    // the badge in the window's corner
    HDC ScrnDc;     // GameSCRN's own device context, kept for the whole run
    HCURSOR BlankCursor;
    HBITMAP Image1Bitmap;
    bool PeriodSet;  // the timer resolution is 1 ms while the window is up
    bool UnloadRan;
    bool Destroyed;
    bool FocusLost;  // the window system deactivated the window and has not activated it again
    bool KeyPaused;  // P (or Pause) pressed, and not yet again nor the game clicked
    void (*UnloadHandler)();
};
extern Win32Platform Win;

// A key-down message taken off the queue by the message step (not a repeat):
// the key counts as pressed at its next query even if it is up again by then.
void Win32Input_LatchKey(WPARAM vk);
// Keys held at this moment read as up until they have been let go.
void Win32Input_IgnoreHeldKeys();
// Ends every note sounding on the MIDI device, if one is open.
void Win32Midi_Silence();
// Draws the last frame again into GameSCRN (after the window system erased it).
void Win32Present_Repaint(HDC dc);
// "PAUSED" over the picture, or the picture as it was.
void Win32Present_ShowPaused(bool shown);
// Timer resolution for the frame pacing: 1 ms from the window's showing to its end.
void Win32Clock_Begin();
void Win32Clock_End();
