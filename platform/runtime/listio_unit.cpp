// List-directed transfers on numbered units.
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace rt {

// Each call scans afresh, so whatever is left of the last record fetched is not kept for the next
// call.
int list_read(int unit, const InList& items) {
  io_detail::UnitSource src(unit);
  return io_detail::list_input(src, items);
}

int list_write(int unit, const OutList& items) {
  // Stops at the first failing write and returns its status.
  for (const std::string& r : list_records(items))
    if (const int st = write_record(unit, r); st != 0) return st;
  return 0;
}

}  // namespace rt
