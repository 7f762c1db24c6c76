// Message boxes over platform/gui's box.
#include "panelo/message_boxes.h"

#include <string>

#include "panelo/errors.h"
#include "panelo/records.h"
#include "platform/gui/gui.h"

namespace panelo {

int c_message_box(int owner, std::string_view text, std::string_view caption, int style) {
  // The layer's sets: 0 OK; 1 OK, Cancel; 2 Retry, Cancel; 3 Yes, No;
  // 4 Yes, No, Cancel; 5 Abort, Retry, Ignore.
  static constexpr int set_of[6] = {0, 1, 5, 4, 3, 2};
  const int type = style & 0xF;
  if (type > MB_RETRYCANCEL) return 0;
  const int set = set_of[type];
  const int icon_bits = (style >> 4) & 0xF;  // 1 hand, 2 question, 3 exclamation, 4 asterisk
  const int icon = icon_bits <= 4 ? icon_bits : 0;
  const int default_button = ((style >> 8) & 0xF) + 1;
  // Panelo's window handles are the layer's plus one.
  const int before = gui::current_window();
  const int layer_owner = owner - 1;
  const bool select = owner != 0 && layer_owner != before;
  if (select) gui::select_window(layer_owner);
  gui::message_box(set, icon, default_button, unpadded_text(text), unpadded_text(caption));
  if (select) gui::select_window(before);
  const int answer = gui::last_answer();  // 1 OK/Yes/Retry, 2 No/Abort, 0 Cancel/Ignore
  switch (set) {
    case 0: return IDOK;
    case 1: return answer == 1 ? IDOK : IDCANCEL;
    case 2: return answer == 1 ? IDRETRY : IDCANCEL;
    case 3: return answer == 1 ? IDYES : IDNO;
    case 4: return answer == 1 ? IDYES : answer == 2 ? IDNO : IDCANCEL;
    default: return answer == 1 ? IDRETRY : answer == 2 ? IDABORT : IDIGNORE;
  }
}

int message_box(std::string_view text, const MessageBoxOptions& o, int* stat) {
  const int saved = save_waiter();
  std::string caption(o.caption.value_or("").substr(0, 128));
  const int style = o.style.value_or(0) | MB_SETFOREGROUND;
  const int owner = o.owner.value_or(get_main_hwnd());
  const int result = c_message_box(owner, text, caption, style);
  if (result == 0 && stat) *stat = 0x10000;
  restore_waiter(saved);
  return result;
}

}  // namespace panelo
