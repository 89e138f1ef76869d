// Story files and the story directory on disk: probing, reading, writing, and the end for
// a story file that fails its check.
#include "common/devices.h"
#include "common/graph.h"
#include "engine/board/board.h"
#include "engine/stories/stories.h"
#include "engine/stories/story_file.h"
#include "engine/world/world.h"
#include "platform/dosfile.h"
#include "platform/host.h"
#include "platform/program.h"

namespace stories {
namespace {

using platform::dos::File;

constexpr int kProbedSlots = 6;
constexpr int kFailureWarbles = 30;
constexpr uint32_t kFailureWarblePauseMs = 10;

// The line of a story file that fails its check. It is fixed: it never names the file.
constexpr const char* kStoryFileFailureLine = "Chyba v souboru 'storyX.gdt'!";

// A save must never cost the previous one: the new file is written beside the old one and
// renamed over it only when it is whole on the disk (File::WriteWhole). A failure still
// ends the program with its numbered error, naming the story file.
void ReplaceFileWith(std::string_view finalName, const void* bytes, size_t size) {
  File::WriteWhole(finalName, bytes, uint32_t(size));
}

}  // namespace

void ProbeStorySlots() {
  Stories.DirectoryPresent = platform::dos::IsOrdinaryFile(kStoryDirectoryFile);
  for (int slot = 1; slot <= kProbedSlots; ++slot)
    Stories.SlotPresent[slot] = platform::dos::IsOrdinaryFile(StoryFileName(slot));
}

void NameStorySlots() {
  if (!Stories.DirectoryPresent) {
    // The cursor row keeps its value of the last visit.
    for (int slot = 1; slot <= kStorySlotCount; ++slot)
      Stories.SlotNames[slot] = Stories.SlotPresent[slot] ? kUnnamedSlot : "";
    return;
  }
  platform::dos::TextFile directory;
  directory.Reset(kStoryDirectoryFile);
  const int32_t row = directory.ReadInt();
  Stories.CursorRow = uint8_t(row >= 1 && row <= kStorySlotCount ? row : 1);
  for (int slot = 1; slot <= kStorySlotCount; ++slot) {
    const std::string name = directory.ReadLine(kSlotNameCapacity);
    if (!Stories.SlotPresent[slot]) {
      Stories.SlotNames[slot].clear();  // a name without its story is not shown
    } else {
      Stories.SlotNames[slot] = name.empty() ? kUnnamedSlot : name;
    }
  }
  directory.Close();
}

void ReadStory(std::string_view fileName) {
  StoryBytes bytes;
  File file;
  file.Reset(fileName);
  file.Read(bytes.data(), uint32_t(bytes.size()));  // shorter: the numbered error 100
  file.Close();
  // The world is overwritten before the check, as it always was; after a failure the
  // program ends and never uses it.
  if (!DecodeStory(bytes.data(), world::World)) StoryFileFailure();
  board::Board.GameInProgress = true;
  NoteStoryKept();
}

void WriteStory(std::string_view fileName) {
  const StoryBytes bytes = EncodeStory(world::World);
  ReplaceFileWith(fileName, bytes.data(), bytes.size());
  Stories.Kept = bytes;
}

// A loaded story is kept as it was decoded: the fields a damaged file had mended count as
// what was loaded.
void NoteStoryKept() { Stories.Kept = EncodeStory(world::World); }

bool StoryUnsaved() { return board::Board.GameInProgress && EncodeStory(world::World) != Stories.Kept; }

void WriteStoryDirectory() {
  // Another korvex may have saved in this folder since the screen was opened: under the
  // directory's lock the slot table is read again from the disk, and only the row just
  // saved keeps this program's name; the row loaded or saved becomes the cursor row.
  platform::dos::FileLock lock(kStoryDirectoryFile);
  const int row = Stories.CursorRow;
  const bool saved = Stories.Mode == kSaveScreen && row >= 1 && row <= kStorySlotCount;
  const std::string savedName = saved ? Stories.SlotNames[row] : std::string();
  const bool savedPresent = saved && Stories.SlotPresent[row];
  ProbeStorySlots();
  NameStorySlots();
  Stories.CursorRow = uint8_t(row);
  if (saved) {
    Stories.SlotNames[row] = savedName;
    Stories.SlotPresent[row] = savedPresent;
  }
  SlotNameList names;
  for (int slot = 1; slot <= kStorySlotCount; ++slot) names[size_t(slot - 1)] = Stories.SlotNames[slot];
  const std::string text = EncodeStoryDirectory(Stories.CursorRow, names);
  ReplaceFileWith(kStoryDirectoryFile, text.data(), text.size());
}

void StoryFileFailure() {
  auto& host = platform::TheHost();
  graph::closegraph();
  host.WriteLine(kStoryFileFailureLine);
  for (int i = 0; i < kFailureWarbles; ++i) {
    devices::WarbleCue();
    host.Delay(kFailureWarblePauseMs);
  }
  throw platform::ProgramEnd{0};
}

}  // namespace stories
