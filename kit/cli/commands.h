// The kit's commands: new, build, unpack, check, solve, test, script, watch, studio, map,
// text, dist, web. Each returns the exit
// code; output goes to the given streams, so that tests run them in process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "kit/source/build.h"

namespace kit {

int RunKit(const std::vector<std::string>& args, std::FILE* out = stdout, std::FILE* err = stderr);

// Writes the usage (after a message) to err; returns the usage exit code.
int Usage(std::FILE* err, const std::string& message);

// Splits options (--name, --name VALUE) from the positional arguments; false and error
// for an unknown option.
bool SplitArgs(const std::vector<std::string>& args, const std::vector<std::string>& flags,
               const std::vector<std::string>& valued, std::vector<std::string>& positional,
               std::vector<std::pair<std::string, std::string>>& options, std::string& error);

bool HasOption(const std::vector<std::pair<std::string, std::string>>& options, const std::string& name);

// The installer's 45 file names, in its order and case.
const std::vector<std::string>& DistributionNames();

// Ends with a source error (exit 2) unless src is a game source folder.
void RequireSource(const std::string& src);
// Builds the source src into the folder out as build does (the same guard and marker, so
// that build and watch may replace each other's output); the number of files written.
// Throws SourceErrors with every error of the source and of the game built; the warnings
// go to warnings.
size_t BuildInto(const std::string& src, const std::string& out, const BuildOptions& options, bool force,
                 BuiltGame* built = nullptr, Diagnostics* warnings = nullptr);

int NewCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);  // new_command.cpp
int BuildCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int UnpackCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int CheckCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int SolveCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int MapCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int TextCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int DistCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int TestCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);  // kit/cli/test_command.cpp
int ScriptCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
int WebCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);  // kit/web.cpp
int WatchCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);   // kit/cli/watch_command.cpp
int StudioCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);  // kit/cli/studio_command.cpp

}  // namespace kit
