// The installer's dialogue, from the logo to the end: the drive, its space against the
// game's need, the yes/no question, the directory, the copying, and the end that changes
// into the installed directory.
#include <algorithm>
#include <limits>
#include <string_view>
#include <string>

#include "installer/installer.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/host.h"

namespace installer {

InstallerState Installer;

namespace {

constexpr uint8_t kBlue = 1, kLightRed = 12, kYellow = 14, kWhite = 15;

// The credit is short enough to leave the title box's last cell free: a character there
// would fill the one-row window's bottom-right cell and scroll the title away.
constexpr std::string_view kTitle = "   Morvane Install v 1.6   by Morvane '94";
constexpr std::string_view kDrivePrompt = " Zadejte nazev disku na ktery bude instalace probihat : ";
constexpr std::string_view kYesNoPrompt = "Chcete provest instalaci ? : ";
constexpr std::string_view kDirectoryFailure = "            Nemohu vytvorit adresar !";
constexpr std::string_view kCopying = "                         Provadim instalaci    ";
constexpr std::string_view kDone = "                         Instalace skoncena    ";
static_assert(kTitle.size() < 62 - 20, "the title leaves the box's last cell free");
static_assert(kDrivePrompt.size() == 56 && kYesNoPrompt.size() == 29);

platform::Host& Host() { return platform::TheHost(); }
platform::TextScreen& TextWindow() { return Host().Text(); }

char UpCase(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The first character of a line read into the current input field, in upper case; 0 for
// an empty line.
char ReadFirstCharacter() {
  std::string line = TextWindow().ReadLine(Host());
  return line.empty() ? 0 : UpCase(line[0]);
}

void ShowTitle() {
  ShowBlockLogo();
  DrawBox(19, 2, 62, 4, kBlue, kYellow, kWhite);
  TextWindow().Write(kTitle);
}

void AskDrive() {
  do {
    PromptBox(10, 6, 62, kBlue, kYellow, kWhite, kDrivePrompt);
    Installer.DriveLetter = ReadFirstCharacter();
    Installer.Valid = Installer.DriveLetter >= 'A' && Installer.DriveLetter <= 'Z';
  } while (!Installer.Valid);
  Installer.DriveNumber = uint8_t(Installer.DriveLetter - 64);
}

// The capacity line fits the report's 63-column window with at most 12 digits for its two
// numbers (62 columns; one more would wrap the line over the box frame, and the yes/no box
// would then hide the remainder line). Today's drives give longer numbers, so when both
// do not fit, both are shown at most at the largest all-nines figure that lets them fit:
// only as much is capped as needed, and a capped capacity still reads at least the free
// space.
constexpr int kCapacityLineDigits = 12;

int Digits(int64_t kb) {
  int digits = 1;
  for (; kb >= 10; kb /= 10) ++digits;
  return digits;
}

void FitCapacityLine(int64_t& capacity, int64_t& freeSpace) {
  int64_t cap = std::numeric_limits<int64_t>::max();
  while (Digits(std::min(capacity, cap)) + Digits(std::min(freeSpace, cap)) > kCapacityLineDigits)
    cap = cap == std::numeric_limits<int64_t>::max() ? 999999999999999999 : cap / 10;
  capacity = std::min(capacity, cap);
  freeSpace = std::min(freeSpace, cap);
}

// KB of a byte count of the disk-space service, where -1 is a drive that does not exist
// (truncating, so that gives 0).
int64_t Kilobytes(int64_t bytes) { return bytes / 1024; }

// The disk-space services, by drive number: total and free bytes, -1 for no such drive.
void DriveBytes(uint8_t driveNumber, int64_t& total, int64_t& free) {
  platform::dos::DriveSpace space;
  if (!platform::dos::GetDriveSpace(char('A' + driveNumber - 1), space)) {
    total = free = -1;
    return;
  }
  auto clamp = [](uint64_t v) { return int64_t(std::min<uint64_t>(v, std::numeric_limits<int64_t>::max())); };
  total = clamp(space.totalBytes);
  free = clamp(space.freeBytes);
}

// Shows the drive's capacity and free space against the need. True when the
// installation may go on.
bool ReportSpace() {
  DrawBox(9, 6, 73, 13, kBlue, kYellow, kWhite);
  int64_t total, free;
  DriveBytes(Installer.DriveNumber, total, free);
  Installer.Capacity = Kilobytes(total);
  Installer.FreeSpace = Kilobytes(free);
  Installer.Remainder = Installer.FreeSpace - kRequiredKb;  // its line has room for any figure
  FitCapacityLine(Installer.Capacity, Installer.FreeSpace);
  auto& screen = TextWindow();
  screen.Write(" Kapacita disku " + std::string(1, Installer.DriveLetter) + ": je " +
               std::to_string(Installer.Capacity) + " KB, z toho mate " +
               std::to_string(Installer.FreeSpace) + " KB volnych");
  screen.WriteLn();
  screen.Write(" Pro instalaci naseho software je treba " + std::to_string(kRequiredKb) + " KB");
  screen.WriteLn();
  // On purpose, as the installer always did: going on takes a remainder above 1 KB, so
  // at least 742 KB free, not 740.
  if (Installer.Remainder <= 1) return false;
  screen.Write(" Po instalaci Vam na disku zustane " + std::to_string(Installer.Remainder) + " KB.");
  screen.WriteLn();
  return true;
}

void ShowTooLittleSpace() {
  auto& screen = TextWindow();
  screen.WriteLn();
  screen.TextColor(kLightRed);
  screen.Write(" Pokud opravdu chcete na disk " + std::string(1, Installer.DriveLetter) +
               ": instalaci provest,");
  screen.WriteLn();
  screen.Write(" je nutno uvolnit alespon " + std::to_string(kRequiredKb) + " KB.");
  screen.WriteLn();
  Host().ReadKey();
  ResetScreen();
}

void AskYesNo() {
  do {
    // The frame in blue on blue does not show.
    PromptBox(11, 10, 36, kBlue, kBlue, kWhite, kYesNoPrompt);
    Installer.Answer = ReadFirstCharacter();
    Installer.Valid = Installer.Answer == 'A' || Installer.Answer == 'N';
  } while (!Installer.Valid);
}

void AskDirectory() {
  Installer.PromptText = "Do ktereho adresare instalovat ? " + std::string(1, Installer.DriveLetter) + ":\\>";
  PromptBox(5, 10, 75, kBlue, kYellow, kWhite, Installer.PromptText);
  Installer.Directory = TextWindow().ReadLine(Host()).substr(0, 255);
}

void CopyGame() {
  if (platform::dos::TryMkDir(TargetDirectory()) != 0) {
    // An existing directory (in any letter case, the drive's root too) or a missing
    // parent: nothing is copied.
    DrawBox(5, 10, 80, 12, kBlue, kYellow, kWhite);
    TextWindow().Write(kDirectoryFailure);
    return;
  }
  DrawBox(5, 10, 80, 12, kBlue, kYellow, kWhite);
  TextWindow().Write(kCopying);
  for (std::string_view name : kDistributionFiles) InstallFile(name);
  if (platform::dos::IsOrdinaryFile(kIdentityFile)) InstallFile(kIdentityFile);
  DrawBox(5, 10, 80, 12, kBlue, kYellow, kWhite);
  TextWindow().Write(kDone);
  Installer.Installed = true;
}

// A host path as one word of a shell command line.
std::string ShellWord(const std::string& path) {
  if (!path.empty() && path.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                               "0123456789/._-+,:@%=") == std::string::npos)
    return path;
  std::string word = "'";
  for (char c : path) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// A program cannot change the directory of the shell that started it, so after an
// installation the end says where the game is and how to start it from there.
void TellWhereInstalled() {
  const std::string folder = platform::dos::CurrentHostDir();
  platform::PrintConsoleLine("The game is installed in " + folder + ".");
  platform::PrintConsoleLine("Start it with: cd " + ShellWord(folder) + " && ./'!TORVINA.BAT'");
}

// Wait a second, clear the screen, change to the target directory (after "N" the
// drive's root); a failed change is ignored.
void EndInstaller() {
  Host().Delay(1000);
  ResetScreen();
  bool changed = platform::dos::TryChDir(TargetDirectory()) == 0;
  if (Installer.Installed && changed) TellWhereInstalled();
}

}  // namespace

std::string TargetDirectory() {
  return std::string(1, Installer.DriveLetter) + ":\\" + Installer.Directory;
}

void RunInstaller() {
  Installer = InstallerState{};
  Installer.SpinnerTable = {'/', '-', '\\', '|', '/', '-', '\\', '|'};
  Installer.SpinnerPosition = 1;
  Installer.Valid = false;
  ResetScreen();
  ShowTitle();
  AskDrive();
  if (!ReportSpace()) {
    ShowTooLittleSpace();
    return;
  }
  AskYesNo();
  if (Installer.Answer == 'A') {
    ResetScreen();
    ShowTitle();
    AskDirectory();
    CopyGame();
  }
  EndInstaller();
}

}  // namespace installer
