// Formatted transfers on numbered units (kept apart from the record
// versions, so that these alone need the unit table).
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"

namespace rt {

int io_detail::UnitSource::next(std::string& record) { return read_record(unit_, record); }

int write_formatted(int unit, std::string_view fmt, const OutList& items) {
  std::vector<std::string> recs;
  bool open = false;
  const int st = io_detail::format_output(fmt, items, recs, &open);
  for (std::size_t i = 0; i < recs.size(); ++i) {
    const bool last = i + 1 == recs.size();
    const int r = last && open && st == 0 ? write_partial(unit, recs[i]) : write_record(unit, recs[i]);
    if (r != 0) return r;
  }
  return st;
}

int read_formatted(int unit, std::string_view fmt, const InList& items) {
  io_detail::UnitSource src(unit);
  return io_detail::format_input(src, fmt, items, io_detail::InputKind::unit);
}

}  // namespace rt
