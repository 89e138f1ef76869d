// Drawing a picture record that came from a data file: its header may claim more than the
// record holds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace screens {

// putimage in copy mode of a picture record of recordSize bytes. A header that claims more
// rows than the record holds is drawn cut to the rows it holds; one whose rows are too
// wide for even one row draws nothing. A whole record draws exactly as putimage draws it.
void PutRecordImage(int x, int y, const uint8_t* record, size_t recordSize);

}  // namespace screens
