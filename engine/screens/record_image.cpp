// Drawing picture records from the data files without reading past their end.
#include "engine/screens/record_image.h"

#include <array>
#include <cstring>

#include "common/graph.h"
#include "engine/world/formats.h"

namespace screens {

void PutRecordImage(int x, int y, const uint8_t* record, size_t recordSize) {
  const int rows = world::SafeImageRows(record, recordSize);
  if (rows == 0) return;
  if (rows == world::PackedImageSize(record).height) {
    graph::putimage(x, y, record, graph::kCopyPut);
    return;
  }
  // Only a damaged record gets here: draw a copy whose height says what it holds.
  if (recordSize > kMaxRecordImage) return;
  std::array<uint8_t, kMaxRecordImage> copy;
  std::memcpy(copy.data(), record, recordSize);
  copy[2] = uint8_t(rows - 1);
  copy[3] = uint8_t((rows - 1) >> 8);
  graph::putimage(x, y, copy.data(), graph::kCopyPut);
}

}  // namespace screens
