// Drawing picture records from the data files without reading past their end.
#include "engine/screens/record_image.h"

#include "common/graph.h"

namespace screens {

void PutRecordImage(int x, int y, const uint8_t* record, size_t recordSize) {
  graph::putimage(x, y, record, graph::kCopyPut, recordSize);
}

}  // namespace screens
