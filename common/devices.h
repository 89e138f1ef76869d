// The device services: the mouse driver's calls, one colour register at a time, and the
// four short speaker cues.
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace devices {

// Driver function 0: resets it and hides the pointer; 65535 when a driver is present.
uint16_t MouseReset();
void MouseShow();   // one step towards showing the pointer
void MouseHide();   // one step towards hiding it
platform::MouseState MouseStatus();  // buttons and position in screen pixels
void MouseWaitRelease();             // until neither the left nor the right button is down

// Programs the colour register shown by drawing colour index + 1 (index 0 is colour 1,
// 5 is colour 6, 6 is colour 7 ...) with 6-bit intensities.
void SetPaletteRGB(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// SetPaletteRGB's index of a drawing colour (colour 0 has index 15).
constexpr uint8_t PaletteIndex(int colour) { return uint8_t((colour + 15) & 15); }
constexpr uint8_t kFullIntensity = 63;

void SweepCue();   // falling sweep, 780 Hz down to 100 Hz
void WarbleCue();  // two-tone warble
void ChirpCue();   // short rising chirp
void BeepError();  // short high beep

}  // namespace devices
