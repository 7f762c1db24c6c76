// The PDF file of a hard copy's record: one page of the picture's size, a
// point to a pixel, the record's lines, fills and texts as vectors and its
// pictures as lossless images (drawn by the layer's toolkit side).
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/plain/hardcopy_record.h"

namespace gui {

bool pdf_record(const Recording& rec, const std::string& path, std::string_view title);

}  // namespace gui
