// The real fields of the dialogs (see real_fields.h).
#include "dossel/screens/real_fields.h"

#include <string>

#include "dossel/screens/editor.h"
#include "platform/gui/dialogs.h"
#include "platform/runtime/ftext.h"

namespace dossel {

bool get_real_fields(std::initializer_list<Real_Field> fields) {
  for (const Real_Field& f : fields) {
    if (!gui::dialog_enabled(f.id)) continue;
    // The result is dropped because the call only empties the mark left by an earlier read; the
    // second call below then speaks for this field alone.
    gui::take_no_value();
    const double value = gui::dialog_get_real(f.id);
    const bool none = gui::take_no_value();
    const std::string refused =
        real_field_refusal(f.label, none ? std::nullopt : std::optional<double>(value), gui::dialog_get_string(f.id),
                           f.range);
    if (!refused.empty()) {
      error_box(refused);
      return false;
    }
    *f.to = static_cast<float>(value);
  }
  return true;
}

std::string label_name(int label_id) {
  // Trailing colons and blanks go in whatever order they stand, so "Number of Atoms :" gives
  // "Number of Atoms"; a text of colons alone gives an empty name.
  std::string t(rt::trim(gui::dialog_get_string(label_id)));
  while (!t.empty() && (t.back() == ':' || t.back() == ' ')) t.pop_back();
  return t;
}

}  // namespace dossel
