// Enabled states and check marks of lumeno's commands.
#include "programs/lumeno/model/lumn_commands.h"

namespace lumn_commands {

namespace {
std::map<int, bool> enabled_map, checked_map;
}  // namespace

void set_enabled(int id, bool on) {
  // Stored before the hook runs, so a hook that asks enabled() gets the new state.
  enabled_map[id] = on;
  if (enable_hook != nullptr) enable_hook(id, on);
}

bool enabled(int id) {
  // find, unlike operator[], adds no entry, so a query leaves enabled_states() unchanged.
  const auto it = enabled_map.find(id);
  return it == enabled_map.end() || it->second;
}

void set_checked(int id, bool on) {
  checked_map[id] = on;
  if (check_hook != nullptr) check_hook(id, on);
}

bool checked(int id) {
  const auto it = checked_map.find(id);
  return it != checked_map.end() && it->second;
}

// The hooks are not called: a window already shown keeps its look.
void reset() {
  enabled_map.clear();
  checked_map.clear();
}

const std::map<int, bool>& enabled_states() { return enabled_map; }
const std::map<int, bool>& checked_states() { return checked_map; }

}  // namespace lumn_commands
