// Unpacking a disk into an editable source that builds back to the same bytes.
#pragma once

#include <string>
#include <vector>

#include "kit/source/files.h"

namespace kit {

struct UnpackResult {
  std::vector<OutFile> files;       // the source folder's files
  std::vector<std::string> report;  // one line per data file: what was kept and how
};

UnpackResult UnpackDisk(const FileSet& disk);

}  // namespace kit
