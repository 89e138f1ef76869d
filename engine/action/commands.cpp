// Commands: a confirmed pick on the board becomes part of the selection, the selection is
// shown as the command line, and a complete command goes to the rule engine.
#include <algorithm>

#include "common/devices.h"
#include "common/graph.h"
#include "engine/action/action.h"
#include "engine/board/board.h"
#include "engine/colours.h"
#include "engine/layout.h"
#include "engine/screens/play_screen.h"
#include "engine/world/constants.h"
#include "engine/world/game_data.h"
#include "platform/host.h"

namespace action {

// Holds the command between key presses: each ConfirmPick call adds at most one verb or object,
// the command line is rebuilt from these fields, and a complete set goes to ApplyFate. ApplyFate
// writes the two objects back in ascending order and zeroes SecondObject; the verb and FirstObject
// stay set until ResetCommand.
CommandSelection Selection;

namespace {

const std::string kWalkLabel = "J\xA1t";  // "Jít"

// Cuts after each append, so the line never exceeds 60 bytes whatever the length of the names.
void AppendCut(std::string& text, std::string_view more) {
  text += more;
  if (text.size() > kCommandLineCapacity) text.resize(kCommandLineCapacity);
}

// The shadow goes first, one pixel right and down, so that the text covers it where they overlap.
void DrawShadowedText(int x, int y, std::string_view text, int colour) {
  graph::setcolor(colours::kTextShadow);
  graph::outtextxy(x + 1, y + 1, text);
  graph::setcolor(colour);
  graph::outtextxy(x, y, text);
}

// The column is the verb number. An object picked earlier survives a change of verb, so object and
// verb may come in either order; walking runs at once and drops the object.
void PickVerb(int c) {
  if (Selection.SelectedVerb > 0) {
    devices::WarbleCue();
    screens::PlayScreen.FrameMode = screens::kFrameRaised;
    screens::DrawBoardRow(layout::kVerbRow);
    screens::ClearMessageBox();
    Selection.SelectedVerb = 0;
  }
  screens::PlayScreen.FrameMode = screens::kFramePressed;
  if (c == game::kWalkVerb) {
    screens::SetCellOrigin(game::kWalkVerb, layout::kVerbRow);
    screens::DrawCellFrame();
    screens::DrawVerbIcon(game::kWalkVerb);
    devices::ChirpCue();
    graph::settextjustify(graph::kCenterText, graph::kCenterText);
    DrawShadowedText(layout::kCommandLineAt.x, layout::kCommandLineAt.y, kWalkLabel, colours::kCommandLine);
    WalkWithVerb();
    screens::ClearMessageBox();
    board::Board.WalkKeyConsumed = true;
    Selection.FirstObject = 0;
  }
  Selection.SelectedVerb = c;
  if (c > 1) {
    screens::SetCellOrigin(c, layout::kVerbRow);
    screens::DrawCellFrame();
    screens::DrawVerbIcon(c);
  } else {
    Selection.SelectedVerb = 0;
  }
}

void PickObject(int c, int r, world::ItemId item) {
  Selection.LastPickRow = r;
  Selection.LastPickSlot = c;
  // With the two-object verb the first object must stay, since this pick becomes the second; with
  // any other selection the new object replaces the old one.
  if (Selection.FirstObject > 0 && Selection.SelectedVerb != game::kTwoObjectVerb) {
    devices::WarbleCue();
    screens::PlayScreen.FrameMode = screens::kFrameRaised;
    screens::DrawBoardRow(layout::kInventoryRow);
    screens::DrawBoardRow(layout::kPlaceRow);
    Selection.FirstObject = 0;
    screens::ClearMessageBox();
  }
  screens::PlayScreen.FrameMode = screens::kFramePressed;
  if (Selection.SelectedVerb == game::kTwoObjectVerb && Selection.FirstObject > 0) {
    Selection.SecondObject = item;
    Selection.SecondObjectSlot = c;
    Selection.SecondObjectRow = r;
  } else {
    Selection.FirstObject = item;
    Selection.FirstObjectSlot = c;
    Selection.FirstObjectRow = r;
  }
  screens::DrawSlotIcon(c, r, item);
}

// An object without a verb shows as its bare name; with the two-object verb " a " appears as soon
// as the first object is set, before the second is picked.
void BuildCommandLine() {
  std::string& line = Selection.CommandLine;
  line.clear();
  const int verb = Selection.SelectedVerb;
  if (verb > 1) AppendCut(line, world::Data.VerbNames[verb]);
  if (verb > 1 && Selection.FirstObject > 0) AppendCut(line, " ");
  if (Selection.FirstObject > 0) AppendCut(line, world::ItemName(Selection.FirstObject));
  if (verb == game::kTwoObjectVerb && Selection.FirstObject > 0) AppendCut(line, " a ");
  if (verb == game::kTwoObjectVerb && Selection.SecondObject > 0)
    AppendCut(line, world::ItemName(Selection.SecondObject));
}

void DrawCommandLine() {
  graph::settextstyle(graph::kSmallFont, graph::kHorizDir, layout::kBoxTextSize);
  // The width is measured in the normal size, so that style must be set first.
  if (graph::textwidth(Selection.CommandLine) > layout::kCommandLineFitWidth)
    graph::settextstyle(graph::kSmallFont, graph::kHorizDir, layout::kLongCommandLineSize);
  graph::settextjustify(graph::kCenterText, graph::kCenterText);
  DrawShadowedText(layout::kCommandLineAt.x, layout::kCommandLineAt.y, Selection.CommandLine, colours::kCommandLine);
  if (Selection.FirstObject > 0 || Selection.SelectedVerb > 1) devices::ChirpCue();
}

// Verbs below kTwoObjectVerb need one object, that verb needs both.
bool CommandComplete() {
  return Selection.FirstObject > 0 && Selection.SelectedVerb > 0 &&
         (Selection.SelectedVerb < game::kTwoObjectVerb || Selection.SecondObject > 0);
}

void RunCommand(int c, int r) {
  Selection.SavedCursorColumn = c;
  Selection.SavedCursorRow = r;
  ApplyFate();
  Selection.ResultShown = true;
  screens::RedrawAfterCommand();
  // EndingCode is valid only after ApplyFate has stored the applied record. An ending also resets
  // the saved cursor, so a later ResetCommand returns to column 1, row 1.
  if (Fate.CurrentFate.EndingCode != world::kPlayOn) {
    ShowEndBox(world::MessageLine(game::kEndBoxMessageBase + Fate.CurrentFate.EndingCode));
    board::Board.CursorColumn = board::Board.CursorRow = 1;
    Selection.SavedCursorColumn = Selection.SavedCursorRow = 1;
  } else {
    board::Board.CursorColumn = Selection.SavedCursorColumn;
    board::Board.CursorRow = Selection.SavedCursorRow;
  }
}

}  // namespace

void ConfirmPick() {
  // The clamp keeps c - 1 a valid slot index: column 0 becomes 1 and reads slot 0. An empty slot
  // or another row changes no selection, yet the command line is still redrawn.
  const int c = std::clamp(board::Board.CursorColumn, 1, world::kSlots);
  const int r = board::Board.CursorRow;
  if (r == layout::kVerbRow) {
    PickVerb(c);
  } else if (r == layout::kInventoryRow && world::World.Inventory[c - 1] != 0) {
    PickObject(c, layout::kInventoryRow, world::World.Inventory[c - 1]);
  } else if (r == layout::kPlaceRow && world::World.HeroCell().slots[c - 1] != 0) {
    PickObject(c, layout::kPlaceRow, world::World.HeroCell().slots[c - 1]);
  }
  screens::ClearMessageBox();
  BuildCommandLine();
  DrawCommandLine();
  if (CommandComplete()) RunCommand(c, r);
}

// SecondObject needs no clearing here: picking it completes the command at once, and ApplyFate
// zeroes it.
void ResetCommand() {
  screens::ClearMessageBox();
  Selection.SelectedVerb = 0;
  Selection.FirstObject = 0;
  board::Board.CursorColumn = Selection.SavedCursorColumn;
  board::Board.CursorRow = Selection.SavedCursorRow;
  Selection.ResultShown = false;
}

}  // namespace action
