// The kit's commands: build, unpack, check, solve, test, script, map, text, dist, web. Each returns the exit
// code; output goes to the given streams, so that tests run them in process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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

}  // namespace kit
