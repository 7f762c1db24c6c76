// The choices of radio groups and combo boxes as a model keeps them.
#include "platform/gui/choices.h"

namespace gui {

int choice_position(std::span<const Choice_Entry> table, int code) {
  for (const auto& e : table)
    if (e.code == code && code != no_code) return e.position;
  return 0;
}

Choice show_choice(std::span<const Choice_Entry> table, int code, int default_position) {
  Choice c;
  c.code = code;
  c.position = choice_position(table, code);
  if (c.position == 0) c.position = default_position;
  return c;
}

int chosen_code(std::span<const Choice_Entry> table, const Choice& c) {
  // Untouched, the control gives back the code it was filled from, also
  // one it could not show.
  if (!c.changed) return c.code;
  for (const auto& e : table)
    if (e.position == c.position) return e.code == no_code ? c.code : e.code;
  return c.code;
}

}  // namespace gui
