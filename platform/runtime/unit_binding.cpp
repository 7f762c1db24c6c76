// Units bound to a window layer (see unit_binding.h). The routines are
// called outside the table's lock, so that they may write to other units.
#include "platform/runtime/unit_binding.h"

#include <map>
#include <mutex>

#include "platform/runtime/units.h"

namespace rt {

namespace {

struct Binding {
  UnitWriter writer;
  UnitReader reader;
};

std::mutex& binding_mutex() {
  static std::mutex m;
  return m;
}
std::map<int, Binding>& bindings() {
  static std::map<int, Binding> b;
  return b;
}

bool binding_of(int unit, Binding& out) {
  std::lock_guard<std::mutex> lock(binding_mutex());
  auto it = bindings().find(unit);
  if (it == bindings().end()) return false;
  out = it->second;
  return true;
}

}  // namespace

bool bind_unit(int unit, UnitWriter writer, UnitReader reader) {
  if (unit < 0) return false;
  // A unit on a file keeps it; a standard unit on its stream is set aside.
  const bool standard = (unit == 0 || unit == 5 || unit == 6) && unit_file_name(unit).empty();
  if (!unit_bound(unit) && unit_connected(unit) && !standard) return false;
  std::lock_guard<std::mutex> lock(binding_mutex());
  bindings()[unit] = Binding{std::move(writer), std::move(reader)};
  return true;
}

void unbind_unit(int unit) {
  std::lock_guard<std::mutex> lock(binding_mutex());
  bindings().erase(unit);
}

bool unit_bound(int unit) {
  std::lock_guard<std::mutex> lock(binding_mutex());
  return bindings().count(unit) != 0;
}

bool bound_write(int unit, std::string_view text, bool record_end, int& status) {
  Binding b;
  if (!binding_of(unit, b)) return false;
  status = b.writer ? b.writer(text, record_end) : static_cast<int>(ioerr_write_not_allowed);
  return true;
}

bool bound_read(int unit, std::string& record, int& status) {
  Binding b;
  if (!binding_of(unit, b)) return false;
  status = b.reader ? b.reader(record) : static_cast<int>(ioerr_read_not_allowed);
  return true;
}

}  // namespace rt
