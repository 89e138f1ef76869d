// Mouse, palette and speaker services on the host.
#include "common/devices.h"

namespace devices {

using platform::TheHost;

uint16_t MouseReset() { return TheHost().MouseReset(); }
void MouseShow() { TheHost().MouseShow(); }
void MouseHide() { TheHost().MouseHide(); }
platform::MouseState MouseStatus() { return TheHost().MouseStatus(); }

void MouseWaitRelease() {
  // Polls with no delay and no time limit; it returns at once when both buttons are already up,
  // and other buttons do not hold it.
  while (MouseStatus().buttons & (platform::kLeftButton | platform::kRightButton)) {
  }
}

void SetPaletteRGB(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  // Index 15 would name a colour past the last one; it wraps to colour 0.
  uint8_t reg = platform::kColourRegisters[(index + 1) & 15];
  // Colours reach their registers through the table, so a colour number must not be used directly
  // as a register number.
  TheHost().SetDacRegister(reg, red, green, blue);
}

void SweepCue() {
  auto& host = TheHost();
  // Sounds 341 tones, 2 Hz apart, with a Delay(1) after each; NoSound then ends the last one.
  for (int n = 390; n >= 50; --n) {
    host.Sound(uint32_t(2 * n));
    host.Delay(1);
  }
  host.NoSound();
}

void WarbleCue() {
  auto& host = TheHost();
  for (int i = 0; i < 4; ++i) {
    host.Sound(440);
    host.Delay(2);
    host.NoSound();
    host.Sound(880);
    host.Delay(2);
    host.NoSound();
  }
}

void ChirpCue() {
  auto& host = TheHost();
  host.Sound(440);
  host.Delay(2);
  host.Sound(880);
  host.Delay(2);
  host.NoSound();
}

void BeepError() {
  auto& host = TheHost();
  host.Sound(880);
  host.Delay(10);
  host.NoSound();
}

}  // namespace devices
