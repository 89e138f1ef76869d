// The Load/Save screen: a hatched panel over the game menu with the five story slots and
// the exit row, the cursor that picks one, and Save mode's name editor.
#include "common/devices.h"
#include "common/graph.h"
#include "engine/board/board.h"
#include "engine/colours.h"
#include "engine/layout.h"
#include "engine/screens/play_screen.h"
#include "engine/stories/stories.h"
#include "engine/stories/story_file.h"
#include "platform/host.h"

namespace stories {

StoriesState Stories;

namespace {

constexpr const char* kExitRowName = "EXIT!";

int RowTop(int row) { return layout::SlotRowOrigin(row).y; }

bool SaveMode() { return Stories.Mode == kSaveScreen; }

// A row shows its label and its name when its story file exists; the exit row always.
bool RowShown(int row) { return row == kExitRow || Stories.SlotPresent[row]; }

void SetRowOrigin(int row) {
  const layout::CellOrigin origin = layout::SlotRowOrigin(row);
  screens::PlayScreen.CellOriginX = origin.x;
  screens::PlayScreen.CellOriginY = origin.y;
}

// The hatched panel grows from the middle of the screen, one pixel row up and one down
// per step, until it covers x 100..540, y 39..440. No pause between the steps.
void DrawOpeningPanel() {
  graph::setfillstyle(graph::kLtBkSlashFill, colours::kStoryPanelHatch);
  graph::setcolor(colours::kStoryTitle);
  using layout::kStoryPanelLeft, layout::kStoryPanelRight, layout::kStoryPanelMiddle;
  for (int i = 0; i <= layout::kStoryPanelSteps; ++i) {
    graph::bar(kStoryPanelLeft, kStoryPanelMiddle - i, kStoryPanelRight, kStoryPanelMiddle - 1 - i);
    graph::bar(kStoryPanelLeft, kStoryPanelMiddle + i, kStoryPanelRight, kStoryPanelMiddle - 1 + i);
  }
}

// The row number ("X" on the exit row), engraved in three passes.
void DrawRowLabel(int row) {
  const int x = layout::kRowLabelAt.x, y = RowTop(row) + layout::kRowLabelAt.y;
  const std::string label = row == kExitRow ? "X" : std::to_string(row);
  graph::setcolor(colours::kRowLabelDark);
  graph::outtextxy(x - 1, y - 1, label);
  graph::outtextxy(x, y - 1, label);
  graph::setcolor(colours::kRowLabelLight);
  graph::outtextxy(x, y + 1, label);
  graph::outtextxy(x + 1, y + 1, label);
  graph::setcolor(colours::kRowLabelFace);
  graph::outtextxy(x, y, label);
}

// Clears and outlines the row's name box; with the name when it is shown.
void DrawNameBox(int row, int colour, bool withName) {
  const int y0 = RowTop(row);
  graph::setcolor(colour);
  graph::setfillstyle(graph::kEmptyFill, colours::kNameBoxFill);
  const layout::Box& box = layout::kSlotNameBox;
  graph::bar3d(box.left, y0 + box.top, box.right, y0 + box.bottom, 0, 1);
  if (withName) graph::outtextxy(layout::kSlotNameAt.x, y0 + layout::kSlotNameAt.y, Stories.SlotNames[row]);
}

// A key, or a left click on a row's cell, which counts as Space. The cursor pulses while
// the screen waits; a key that arrives with the click replaces it.
void ReadStoryKey() {
  auto& host = platform::TheHost();
  if (host.KeyPressed()) {
    Stories.KeyCode = host.ReadKey();
    return;
  }
  bool clicked = false;
  do {
    board::ReadPointer();
    const platform::MouseState& pointer = board::Board.Pointer;
    const uint8_t row = board::BoardRowAt();
    if ((pointer.buttons & platform::kLeftButton) && row >= 1 && pointer.x >= layout::kSlotClickLeft &&
        pointer.x <= layout::kSlotClickRight) {
      Stories.CursorRow = row;
      Stories.KeyCode = platform::keys::kSpace;
      clicked = true;
    }
    SetRowOrigin(Stories.CursorRow);
    screens::PulseCursorHere();
  } while (!clicked && !host.KeyPressed());
  if (host.KeyPressed()) Stories.KeyCode = host.ReadKey();
}

// Up and down move the cursor row, wrapping from the first slot to the exit row and back.
void MoveStoryCursor(uint8_t secondCode) {
  if (secondCode == platform::keys::kUp) --Stories.CursorRow;
  if (secondCode == platform::keys::kDown) ++Stories.CursorRow;
  if (Stories.CursorRow == 0) Stories.CursorRow = kExitRow;
  if (Stories.CursorRow == kExitRow + 1) Stories.CursorRow = 1;
}

// Space on a slot: Load reads its story, Save names and writes it. Either way the story
// directory then remembers the row and the names.
void ConfirmStorySlot() {
  const int row = Stories.CursorRow;
  const std::string fileName = StoryFileName(row);
  if (SaveMode()) {
    EditSlotName(row);
    WriteStory(fileName);
    // From this save on the slot counts as present, and its name is the one typed (an
    // empty one is written as an empty line and shows "<bezejmenný>" at the next visit).
    Stories.SlotPresent[row] = true;
    Stories.Done = true;
    DrawStoryRow(row);
  } else {
    ReadStory(fileName);
    Stories.Done = true;
  }
  WriteStoryDirectory();
}

}  // namespace

void ResetExitRowName() { Stories.SlotNames[kExitRow] = kExitRowName; }

void DrawStoryRow(int row) {
  SetRowOrigin(row);
  screens::PlayScreen.FrameMode = screens::kFrameRaised;
  screens::DrawCellFrame();
  if (RowShown(row)) DrawRowLabel(row);
  DrawNameBox(row, row == kExitRow ? colours::kExitNameBox : colours::kSlotNameBox, RowShown(row));
}

void OpenLoadSaveScreen(StoryScreenMode mode) {
  Stories.Mode = mode;
  Stories.Done = false;
  ProbeStorySlots();
  devices::MouseHide();
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  NameStorySlots();
  DrawOpeningPanel();
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, layout::kStoryTitleSize);
  graph::outtextxy(layout::kStoryTitleAt.x, layout::kStoryTitleAt.y, SaveMode() ? "SAVE" : "LOAD");
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, layout::kBoxTextSize);
  for (int row = 1; row <= kExitRow; ++row) DrawStoryRow(row);
  devices::MouseShow();
  // 0 on the first visit, 6 after leaving by the exit row.
  if (Stories.CursorRow == 0 || Stories.CursorRow > kStorySlotCount) Stories.CursorRow = 1;
}

// There is no way to cancel: Enter writes the story, even with an empty name. Deliberately
// every code from 22 to 122 is a character, as it always was: Escape (27) and the second
// codes of extended keys (the arrows give "H", "K", "M", "P") can be typed, while the
// Czech letters (codes from 128 on) cannot.
void EditSlotName(int row) {
  auto& host = platform::TheHost();
  std::string& name = Stories.SlotNames[row];
  DrawNameBox(row, colours::kEditedNameBox, true);
  uint8_t key;
  do {
    key = host.ReadKey();
    if (key == 0) key = host.ReadKey();
    if (key >= kFirstNameCode && key <= kLastNameCode) {
      if (name.size() >= kTypedNameLength) {
        devices::BeepError();
      } else {
        name += char(key);
      }
    } else if (key == platform::keys::kBackspace) {
      if (name.empty()) {
        devices::BeepError();
      } else {
        name.pop_back();
      }
    }
    DrawNameBox(row, colours::kEditedNameBox, true);
  } while (key != platform::keys::kEnter);
}

bool ShowLoadSaveScreen(StoryScreenMode mode) {
  OpenLoadSaveScreen(mode);
  for (;;) {
    SetRowOrigin(Stories.CursorRow);
    screens::FlashCursorHere();
    ReadStoryKey();
    const bool space = Stories.KeyCode == platform::keys::kSpace;
    if (space && Stories.CursorRow <= kStorySlotCount && (Stories.SlotPresent[Stories.CursorRow] || SaveMode())) {
      ConfirmStorySlot();  // an absent slot in Load mode: nothing
    } else if (Stories.KeyCode == 0) {
      MoveStoryCursor(platform::TheHost().ReadKey());
    }
    // Every other key, Enter and Escape included, does nothing.
    if ((space && Stories.CursorRow == kExitRow) || Stories.Done) break;
  }
  devices::MouseHide();
  return Stories.Done;
}

}  // namespace stories
