// The platform test double: records what the program asks of the operating
// system, serves scripted keys, a scripted joystick and a virtual clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/declares.h"
#include "platform/facts.h"  // the ScriptKey bits

struct StretchCall {
    int xDest, yDest, destWidth, destHeight;
    int xSrc, ySrc, srcWidth, srcHeight;
    const void* bits;
    const BITMAPINFOHEADER* info;
    uint32_t usage, rop;
};

struct PlatformDouble {
    // Calls in order, e.g. "MessageBox", "Window_Show 286 349", "Sleep 5",
    // "midiOutShortMsg 00457F90". Only kept while RecordCalls is set.
    bool RecordCalls = true;
    std::vector<std::string> Calls;

    // The instruction box: its text and title.
    std::string MessageText, MessageTitle;

    // Screen.
    int ScreenWidth = 1024;
    int ScreenHeight = 768;
    int WindowLeft = 0, WindowTop = 0, WindowWidth = 0, WindowHeight = 0;
    int ScrnLeft = 0, ScrnTop = 0, ScrnWidth = 0, ScrnHeight = 0;
    bool WindowShown = false;
    bool WindowDestroyed = false;
    bool UnloadRan = false;
    void (*UnloadHandler)() = nullptr;

    // Picture: the last StretchDIBits call and how many there were.
    StretchCall LastStretch = {};
    int StretchCount = 0;

    // Virtual clock: timeGetTime returns NowMs; Sleep adds to it. FrameCostMs is
    // added at every DoEvents, standing in for the time a frame's work takes.
    uint32_t NowMs = 0;
    uint32_t FrameCostMs = 0;
    std::vector<uint32_t> Sleeps;

    // Keys: Held[vk] answers "held now"; a tap (Tap) is answered once.
    bool Held[256] = {};
    bool Latched[256] = {};

    // Pointer.
    int CursorX = -1, CursorY = -1;

    // Joystick: answers when present; after a failed query the record is left
    // centred with no buttons.
    bool JoystickPresent = false;
    uint32_t JoyX = 32768, JoyY = 32768, JoyButtons = 0;

    // MIDI: the open result, and every short message sent while open.
    uint32_t MidiOpenResult = MMSYSERR_NOERROR;
    bool MidiOpen = false;
    int MidiOpenCount = 0;
    int MidiCloseCount = 0;
    std::vector<uint32_t> MidiMessages;
    void (*MidiHook)(uint32_t message) = nullptr;

    // Called at every DoEvents (the frame end's window turn).
    void (*FrameHook)() = nullptr;
    // When set, the next DoEvents behaves as a close from the window system.
    bool CloseAtNextDoEvents = false;

    int DoEventsCount = 0;

    void Tap(int vk) { Latched[vk & 0xFF] = true; }
};

extern PlatformDouble Double;

// Holds exactly these keys from now on: the keyboard keys as held, the stick
// centred unless a direction is given (left before right, up before down).
void Double_HoldKeys(uint16_t keys);

// Back to the state at load.
void Double_Reset();
