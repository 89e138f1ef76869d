// The program's whole flow: start-up, the outer loop that builds the play screen, the
// play loop, the game menu and the farewell.
#include "common/devices.h"
#include "common/graph.h"
#include "engine/action/action.h"
#include "engine/board/board.h"
#include "engine/colours.h"
#include "engine/core/flow.h"
#include "engine/layout.h"
#include "engine/screens/play_screen.h"
#include "engine/screens/sequences.h"
#include "engine/stories/stories.h"
#include "engine/world/constants.h"
#include "engine/world/game_data.h"
#include "engine/world/identity.h"
#include "engine/world/world.h"
#include "platform/codepage.h"
#include "platform/host.h"
#include "platform/program.h"

namespace core {
namespace {

// Carries the program from a clean state through title, play and menu to the farewell. Each pass
// of the outer loop rebuilds the screen, plays until the play loop ends, then opens the menu.
// Flow.MenuMode links the passes: the menu stores its choice there, and the next pass reads it to
// decide between a new story and the one already in memory. Keys, pointer and cursor travel
// through board::Board, so the waits return nothing. A failed start-up leaves by throwing
// platform::ProgramEnd.
constexpr uint64_t kMinimumFreeMemory = 160000;
constexpr uint32_t kConsoleLineHoldMs = 1000;  // the banner, or a start-up failure, stays this long
constexpr uint32_t kBackgroundFadeStepMs = 5;

// Console texts, in the Kamenický code page. The banner's first line and the farewell
// name the game: they come from its identity (engine/world/identity.h).
const char* const kBannerAfterName[] = {
    "    - version 1.10 -",
    " Morvane Game System  vB45",
    " (c) 1994 Morvane",
    "",
};
// A hex escape swallows every hex digit after it. The letters following these escapes are not hex
// digits; a text with a to f there would need its literal split.
const char* const kLowMemory = "M\xA0lo pam\x88ti!";
const char* const kVgaFailure = "Chyba p\xA9i inicializaci VGA karty!";
const char* const kFontFailure = "Chyba p\xA9i inicializaci fontu!";

// Labels of the game menu's items, by cursor column 3..8.
const char* const kMenuLabels[] = {"N\xA0vrat do hry", "Load", "Save", "Restart", "Info", "Konec"};

// Tests the last stored sample without polling, so the answer changes only after the pointer state
// is read again.
bool RightButtonDown() { return board::Board.Pointer.buttons & platform::kRightButton; }

// Both callers come after StartUp has faded the console text to black, so the grey must return
// before the message can be seen.
[[noreturn]] void FailStartUp(const char* message) {
  devices::SetPaletteRGB(devices::PaletteIndex(colours::kConsoleText), colours::kConsoleGrey, colours::kConsoleGrey,
                         colours::kConsoleGrey);
  auto& host = platform::TheHost();
  host.WriteLine(message);
  host.Delay(kConsoleLineHoldMs);
  throw platform::ProgramEnd{0};
}

// The background's register starts at black so that the outer loop can fade it in; the other
// intensities are on the 0 to 63 scale.
void SetGamePalette() {
  devices::SetPaletteRGB(devices::PaletteIndex(colours::kBackground), 0, 0, 0);
  devices::SetPaletteRGB(devices::PaletteIndex(graph::kLightRed), 63, 35, 30);
  devices::SetPaletteRGB(devices::PaletteIndex(graph::kLightMagenta), 35, 20, 18);
  devices::SetPaletteRGB(devices::PaletteIndex(graph::kMagenta), 48, 32, 16);
}

void BuildScreenBackground() {
  graph::setvisualpage(0);
  graph::setactivepage(0);
  graph::setbkcolor(graph::kBlack);
  // The stars use up random numbers. CodeFlagsOfSeed skips kBackgroundRandomDraws of them, so that
  // constant must match what is drawn here.
  screens::DrawBackground();
}

void OuterLoop() {
  auto& host = platform::TheHost();
  for (;;) {
    BuildScreenBackground();
    if (Flow.FirstShowPending) {
      // Thirty steps of 5 ms, about 150 ms in all. The screen is already drawn, so it emerges from
      // black.
      for (int i = 1; i <= colours::kBackgroundBlue; ++i) {
        devices::SetPaletteRGB(devices::PaletteIndex(colours::kBackground), 0, 0, uint8_t(i));
        host.Delay(kBackgroundFadeStepMs);
      }
      Flow.FirstShowPending = false;
    }
    screens::PlayScreen.FrameMode = screens::kFrameRaised;
    board::Board.WalkKeyConsumed = false;
    // Worked out before NewGame sets GameInProgress, and kept because it is needed again below.
    // Return starts a new story when none is running; after Load or Save the value is false and
    // play goes on with the world as it stands.
    const bool newGame =
        Flow.MenuMode == kMenuRestart || (Flow.MenuMode == kMenuReturn && !board::Board.GameInProgress);
    if (newGame) NewGame();
    EnterPlayScreen();
    // A new story begins as its first play screen shows it (the start place visited).
    if (newGame) stories::NoteStoryKept();
    PlayLoop();
    devices::MouseHide();
    // A won story plays the ending, which ends the program.
    if (action::Fate.CurrentFate.EndingCode == world::kEndingWon) screens::ShowEnding();
    GameMenu();
    devices::MouseHide();
    if (Flow.MenuMode == kMenuQuit) return;
  }
}

void DrawMenuScreen() {
  BuildScreenBackground();
  screens::PlayScreen.FrameMode = screens::kFrameRaised;
  for (int i = 1; i <= world::kMenuIconCount; ++i) {
    // The loop counts from 1 while MenuIcons counts from 0: the first icon, index 0, lands in
    // column 3.
    const int column = layout::kMenuFirstColumn + i - 1;
    screens::SetCellOrigin(column, layout::kMenuRow);
    screens::DrawCellFrame();
    const auto& icon = world::Data.MenuIcons[i - 1];
    const layout::CellOrigin origin = layout::BoardCellOrigin(column, layout::kMenuRow);
    graph::putimage(origin.x + layout::kIconLeft, origin.y + layout::kIconTop, icon.data(), graph::kCopyPut,
                    icon.size());
  }
}

void DrawMenuLabel() {
  graph::setfillstyle(graph::kSolidFill, colours::kBackground);
  const auto& p = board::Board.Pointer;
  // The pointer is hidden only when its last sample lies near the label, which spares it a flicker
  // elsewhere; MouseShow below runs in either case.
  if (layout::kMenuLabelNear.Holds(p.x, p.y)) devices::MouseHide();
  const layout::Box& box = layout::kMenuLabelBar;
  graph::bar(box.left, box.top, box.right, box.bottom);
  graph::setcolor(colours::kMenuLabel);
  // The column must already be within the menu's range, which ChooseMenuItem's wrapping ensures.
  // Column 5 gives index 2, "Save".
  const char* label = kMenuLabels[board::Board.CursorColumn - layout::kMenuFirstColumn];
  graph::outtextxy(layout::kMenuLabelAt.x, layout::kMenuLabelAt.y, label);
  devices::MouseShow();
  screens::FlashCursor(board::Board.CursorColumn, layout::kMenuRow);
}

// Waits for a key or a left click on one of the menu's icons; the cursor pulses after
// every poll of the mouse, the one that finds the click included.
void WaitMenuInput() {
  auto& host = platform::TheHost();
  // A key already waiting is taken before the mouse is polled or the cursor pulses. If its code is
  // 0, the second code is left for ChooseMenuItem to read.
  if (host.KeyPressed()) {
    board::Board.KeyCode = host.ReadKey();
    return;
  }
  for (;;) {
    board::ReadPointer();
    // Outside the bands the row and column functions give 0, which fails these tests, so a click
    // beside the icons is ignored.
    const bool clicked = (board::Board.Pointer.buttons & platform::kLeftButton) && board::BoardRowAt() == layout::kMenuRow &&
                         board::BoardColumnAt() >= layout::kMenuFirstColumn && board::BoardColumnAt() <= layout::kMenuLastColumn;
    if (clicked) {
      // A click is turned into a cursor move plus Space, so mouse and keyboard share one way of
      // choosing.
      board::Board.CursorColumn = board::BoardColumnAt();
      board::Board.KeyCode = platform::keys::kSpace;
    }
    screens::PulseCursor(board::Board.CursorColumn, layout::kMenuRow);
    if (clicked) return;
    if (host.KeyPressed()) {
      board::Board.KeyCode = host.ReadKey();
      return;
    }
  }
}

void ChooseMenuItem() {
  auto& host = platform::TheHost();
  do {
    DrawMenuLabel();
    WaitMenuInput();
    if (board::Board.KeyCode == 0) {
      const uint8_t code = host.ReadKey();
      if (code == platform::keys::kLeft) --board::Board.CursorColumn;
      if (code == platform::keys::kRight) ++board::Board.CursorColumn;
      // Left from column 3 gives 2 and wraps to 8; right from 8 gives 9 and wraps to 3. This must
      // happen before the next DrawMenuLabel uses the column as an index.
      if (board::Board.CursorColumn == layout::kMenuFirstColumn - 1) board::Board.CursorColumn = layout::kMenuLastColumn;
      if (board::Board.CursorColumn == layout::kMenuLastColumn + 1) board::Board.CursorColumn = layout::kMenuFirstColumn;
    }
  } while (board::Board.KeyCode != platform::keys::kSpace);
}

}  // namespace

void StartUp() {
  auto& host = platform::TheHost();
  // The identity comes first because the window title and the banner are taken from it.
  world::LoadIdentity();
  host.SetWindowTitle(platform::KamenickyToUtf8(world::Identity().name));
  host.WriteLine(world::Identity().banner);
  for (const char* line : kBannerAfterName) host.WriteLine(line);
  Flow.FirstLoadPending = true;
  action::Fate.CurrentFate = world::FateRecord{};
  host.Delay(kConsoleLineHoldMs);
  world::AllocateLocationPicture();
  // Measured after the location picture has been allocated, so the minimum is what must remain
  // beyond it.
  if (host.FreeMemory() < kMinimumFreeMemory) {
    host.WriteLine(kLowMemory);
    host.Delay(kConsoleLineHoldMs);
    throw platform::ProgramEnd{0};
  }
  // The counter is a signed int so that it can drop below zero and end the loop.
  for (int v = colours::kConsoleGrey; v >= 0; --v)
    devices::SetPaletteRGB(devices::PaletteIndex(colours::kConsoleText), uint8_t(v), uint8_t(v), uint8_t(v));
  host.Randomize();
  if (graph::registerdriver() < 0) FailStartUp(kVgaFailure);
  if (graph::registerfont() < 0) FailStartUp(kFontFailure);
  screens::ShowTitleSequence();
  graph::closegraph();
  int driver = 0, mode = 0;
  graph::initgraph(driver, mode, "");
  devices::MouseReset();
  // Makes the outer loop's first pass start a new game without going through the menu.
  Flow.MenuMode = kMenuRestart;
  Flow.FirstShowPending = true;
  SetGamePalette();
}

void NewGame() {
  // The data files are read once per process run; a later restart only resets the world.
  if (Flow.FirstLoadPending) {
    world::LoadGameData();
    Flow.FirstLoadPending = false;
  }
  world::ResetWorld();
  board::Board.GameInProgress = true;
  action::Selection.SecondObject = 0;
  // The outer loop tests this code after play, so the outcome of an earlier story must not carry
  // over.
  action::Fate.CurrentFate.EndingCode = world::kPlayOn;
  stories::ResetExitRowName();
}

// Runs on every outer pass, also on return from the menu, whose screen has replaced the play
// screen. Any half-built command is dropped: verb and first object go back to 0 and the cursor to
// the top left cell.
void EnterPlayScreen() {
  screens::DrawLogo();
  screens::DrawMinimapFrame();
  screens::DrawCompassPanel();
  graph::setcolor(colours::kFrameLine);
  graph::setfillstyle(graph::kSolidFill, colours::kBackground);
  const layout::Box& frame = layout::kPictureFrame;
  graph::bar3d(frame.left, frame.top, frame.right, frame.bottom, 0, 1);
  screens::RedrawPlace();
  screens::ClearMessageBox();
  action::Selection.SelectedVerb = 0;
  action::Selection.FirstObject = 0;
  board::Board.StopWaiting = false;
  // Put together on each entry, not once at loading, so the line is renewed after a new game and
  // after a load alike.
  world::SetMessageLine(game::kMsgTombstone, "Na n\xA0hrobku je n\xA0pis '" + stories::TombstoneCode() + "'.");
  board::Board.CursorRow = 1;
  board::Board.CursorColumn = 1;
}

void PlayLoop() {
  auto& host = platform::TheHost();
  do {
    screens::FlashCursor(board::Board.CursorColumn, board::Board.CursorRow);
    devices::MouseShow();
    if (host.KeyPressed()) {
      board::Board.KeyCode = host.ReadKey();
    } else {
      PlayWait();
      // Replaces a key code left from an earlier pass with 1, so that an old Space or 0 is not
      // acted on again. A key that has arrived meanwhile still overrides it below.
      if (RightButtonDown() || board::Board.StopWaiting) board::Board.KeyCode = 1;
      if (action::Selection.ResultShown) action::ResetCommand();
      if (host.KeyPressed()) board::Board.KeyCode = host.ReadKey();
    }
    if (board::Board.KeyCode == platform::keys::kSpace && !RightButtonDown()) {
      devices::MouseHide();
      action::ConfirmPick();
      devices::MouseShow();
    }
    // Tested after ConfirmPick, not as its alternative, because the walk verb leaves KeyCode at 0
    // with the second code already read. Without the flag, ReadKey here would wait for another key
    // and take it for an arrow.
    if (board::Board.KeyCode == 0 && !board::Board.WalkKeyConsumed) board::MoveCursor(host.ReadKey());
    if (!RightButtonDown()) board::Board.WalkKeyConsumed = false;
  } while (board::Board.KeyCode != platform::keys::kEscape && board::Board.GameInProgress && !RightButtonDown());
}

void GameMenu() {
  board::Board.CursorRow = layout::kMenuRow;
  board::Board.CursorColumn = layout::kMenuFirstColumn;
  Flow.MenuMode = kMenuDraw;
  bool loadedOrSaved = false;
  for (;;) {
    // Redraws the icons on entry and after a screen that covered them.
    if (Flow.MenuMode == kMenuDraw || Flow.MenuMode == kMenuInfo || Flow.MenuMode == kMenuLoad ||
        Flow.MenuMode == kMenuSave)
      DrawMenuScreen();
    devices::MouseShow();
    graph::settextstyle(graph::kSmallFont, graph::kHorizDir, layout::kMenuLabelSize);
    graph::settextjustify(graph::kCenterText, graph::kCenterText);
    ChooseMenuItem();
    // Column 3 gives 1, kMenuReturn; column 5 gives 1 + 5 - 3 = 3, kMenuSave. The enum's order
    // must therefore follow the icons' order.
    Flow.MenuMode = uint8_t(kMenuReturn + board::Board.CursorColumn - layout::kMenuFirstColumn);
    if (Flow.MenuMode == kMenuLoad || Flow.MenuMode == kMenuSave) {
      // True closes the menu with MenuMode still at Load or Save, which the outer loop takes as
      // going on with the story. False keeps the menu open.
      loadedOrSaved = stories::ShowLoadSaveScreen(Flow.MenuMode == kMenuSave ? stories::kSaveScreen : stories::kLoadScreen);
    } else if (Flow.MenuMode == kMenuInfo) {
      screens::ShowInfoScreen();
    }
    if (Flow.MenuMode == kMenuReturn || Flow.MenuMode == kMenuRestart || Flow.MenuMode == kMenuQuit ||
        loadedOrSaved)
      return;
  }
}

void ShutDown() {
  auto& host = platform::TheHost();
  graph::closegraph();
  host.WriteLine(world::Identity().farewell);
  world::ReleaseItemData();
  for (int v = devices::kFullIntensity; v >= 0; --v)
    devices::SetPaletteRGB(devices::PaletteIndex(colours::kConsoleText), uint8_t(v), uint8_t(v), uint8_t(v));
  // Cleared while the text register is black, then the grey is given back so that later console
  // text is visible.
  host.Text().ClrScr();
  devices::SetPaletteRGB(devices::PaletteIndex(colours::kConsoleText), colours::kConsoleGrey, colours::kConsoleGrey,
                         colours::kConsoleGrey);
}

// Works by assigning fresh default values, so a new global state has to be added here or it
// survives into the next run.
void ResetEngine() {
  world::Data = world::GameData{};
  world::World = world::WorldState{};
  world::LastFreeSlot = 0;
  stories::Stories = stories::StoriesState{};
  action::Fate = action::FateState{};
  action::Selection = action::CommandSelection{};
  action::ExitFlags = action::ExitFlagsState{};
  screens::PlayScreen = screens::PlayScreenState{};
  graph::Graph = graph::GraphState{};
  board::Board = board::BoardState{};
  Flow = FlowState{};
}

std::array<uint8_t, 10> CodeFlagsOfSeed(uint32_t seed) {
  // A seeded run draws nothing before the outer loop's first pass, which draws the
  // background's stars and then, at its first new game, the lock's code.
  platform::RandomSequence random(seed);
  // The results are thrown away; only the advance of the sequence counts.
  for (int i = 0; i < screens::kBackgroundRandomDraws; ++i) random.Next(1);
  std::array<uint8_t, 10> flags{};
  world::DrawCodeFlags(flags, [&](uint32_t range) { return random.Next(range); });
  return flags;
}

bool UnsavedProgress() { return stories::StoryUnsaved(); }

// ResetEngine must come first, as StartUp sets flow and fate values that it would wipe. A
// ProgramEnd thrown in StartUp passes through here and skips ShutDown.
void RunKorvex() {
  ResetEngine();
  StartUp();
  OuterLoop();
  ShutDown();
}

}  // namespace core
