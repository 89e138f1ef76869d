// Copying the game: the list of its files, the copy of one file in blocks (ended cleanly
// by Ctrl+C), and the spinner that turns once per block.
#include <array>
#include <cstdio>
#include <string>

#include "installer/installer.h"
#include "platform/codepage.h"
#include "platform/dosfile.h"
#include "platform/ending_signals.h"
#include "platform/host.h"
#include "platform/program.h"

namespace installer {

namespace {

constexpr int kSpinnerColumn = 53, kSpinnerRow = 1;  // in the status box's interior

enum class Copied { Whole, DiskFull, Interrupted };

// Copies the source into a new target file block by block, the spinner turning once per
// block, the last empty read included. DiskFull when the disk took fewer bytes than were
// read; Interrupted when an ending signal came, looked at before each block. The target
// is closed either way, the source and then the target when it is whole.
Copied CopyBlocks(platform::dos::File& source, const std::string& targetName, const platform::EndingSignalsHeld& held) {
  platform::dos::File target;
  target.Rewrite(targetName);
  std::array<uint8_t, kBlockSize> buffer;
  uint32_t got;
  do {
    if (held.EndCode()) return Copied::Interrupted;
    got = source.BlockRead(buffer.data(), kBlockSize);
    if (target.BlockWrite(buffer.data(), got) < got) return Copied::DiskFull;
    DrawSpinner();
  } while (got != 0);
  source.Close();
  target.Close();
  return Copied::Whole;
}

}  // namespace

void DrawSpinner() {
  auto& host = platform::TheHost();
  host.Text().GotoXY(kSpinnerColumn, kSpinnerRow);
  host.Text().Write(Installer.SpinnerTable[size_t(Installer.SpinnerPosition - 1)]);
  if (++Installer.SpinnerPosition == 9) Installer.SpinnerPosition = 1;
  // Lets the host show the screen now: on DOS the spinner went straight to video memory.
  host.Delay(0);
}

void InstallFile(std::string_view name) {
  // Ctrl+C, SIGTERM or a hang-up in the middle of a copy: the file being copied is removed
  // rather than left cut short, and the installer ends with the code a shell expects;
  // the files copied before it stay.
  platform::EndingSignalsHeld held;
  platform::dos::File source;
  source.Reset(name);
  const std::string targetName = TargetDirectory() + "\\" + std::string(name);
  switch (CopyBlocks(source, targetName, held)) {
    case Copied::Whole: break;
    case Copied::DiskFull:
      // A write that takes fewer bytes than were read means the disk is full. That is a
      // failed write: the partial file is removed, so that no cut-off game file is left
      // behind, and the installation ends with the write error rather than reporting
      // success.
      platform::dos::TryErase(targetName);
      platform::dos::FailIo(101, "write", targetName);
    case Copied::Interrupted:
      platform::dos::TryErase(targetName);
      std::fprintf(stderr,
                   "install: interrupted; the unfinished copy %s was removed, the files copied before it stay\n",
                   platform::KamenickyToUtf8(targetName).c_str());
      throw platform::ProgramEnd{held.TakeUp()};
  }
  // The programs and the command file stay executable.
  platform::dos::CopyModeBits(name, targetName);
}

}  // namespace installer
