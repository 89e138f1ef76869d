// The fuzzing harnesses: one for each reader of the programs and the kit. Each takes one
// input (a file's bytes, or a selector byte and the bytes) and runs the code that reads
// it the way the program does, in a work folder of its own. The libFuzzer targets
// (fuzz_main.cpp) and the replay of the kept inputs (replay_main.cpp) share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

struct Harness {
  const char* name;  // the target's name: fuzz-NAME, and its folder of kept inputs
  void (*init)();    // once per process, before the first input
  void (*run)(const uint8_t* data, size_t size);
};

const std::vector<Harness>& Harnesses();
const Harness* FindHarness(const std::string& name);

// Ends the process as a crash would, with the reason, for a property that must hold.
[[noreturn]] void Broken(const std::string& what);

// ---- the harnesses, by reader ----
void InitGameFiles();            // korvex's files: data, rules, pictures, ending, stories
void InitPresentation();         // tellar2's presentation file
void InitInputScript();          // input scripts
void InitKit();                  // the kit's source and its unpack of a disk

void RunItemSet(const uint8_t* data, size_t size);
void RunVerbsPtx(const uint8_t* data, size_t size);
void RunItemsCtx(const uint8_t* data, size_t size);
void RunChatsCtx(const uint8_t* data, size_t size);
void RunGetGdt(const uint8_t* data, size_t size);
void RunPlacesCtx(const uint8_t* data, size_t size);
void RunLimGdt(const uint8_t* data, size_t size);
void RunMenuSet(const uint8_t* data, size_t size);
void RunActSet(const uint8_t* data, size_t size);
void RunFate004Gdt(const uint8_t* data, size_t size);
void RunCrossSet(const uint8_t* data, size_t size);
void RunMapGdt(const uint8_t* data, size_t size);
void RunLocationPicture(const uint8_t* data, size_t size);
void RunFate001Gdt(const uint8_t* data, size_t size);
void RunFate003Gdt(const uint8_t* data, size_t size);
void RunSignImg(const uint8_t* data, size_t size);
void RunTitleImg(const uint8_t* data, size_t size);
void RunLogoImg(const uint8_t* data, size_t size);
void RunGuysImg(const uint8_t* data, size_t size);
void RunOutroCtx(const uint8_t* data, size_t size);
void RunGameIni(const uint8_t* data, size_t size);  // the optional identity file
void RunStoryFile(const uint8_t* data, size_t size);
void RunStoryDirectory(const uint8_t* data, size_t size);
void RunPresentation(const uint8_t* data, size_t size);
void RunInputScript(const uint8_t* data, size_t size);
void RunKitSource(const uint8_t* data, size_t size);
void RunKitPng(const uint8_t* data, size_t size);
void RunKitUnpack(const uint8_t* data, size_t size);

// The files of the kit's source that kit_source replaces, by its first byte.
const std::vector<std::string>& KitSourceTexts();
// The disk files that kit_unpack replaces, by its first byte (one past the last: none).
const std::vector<std::string>& KitDiskFiles();

// ---- shared by the harnesses ----
// A fresh folder of this process under the system's temporary folder.
std::string MakeWorkFolder(const std::string& what);
void WriteBytes(const std::string& path, const uint8_t* data, size_t size);
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

}  // namespace fuzzing
