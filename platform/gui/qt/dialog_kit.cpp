// The dialog pieces every program shares on the screen, on the layer's
// public routines.
#include "platform/gui/dialog_kit.h"

#include "platform/gui/dialogs.h"

namespace gui {

void put_choice(int id, Choice& c, bool radio) {
  // A code the control cannot show leaves it as it is; what it then shows
  // is what a later pick is told from.
  if (c.position != 0) {
    if (radio) dialog_put_radio(id, c.position);
    else
      dialog_put_option(id, c.position);
  }
  c.position = radio ? dialog_get_radio(id) : dialog_get_option(id);
}

void take_choice(int id, Choice& c, bool radio) {
  const int p = radio ? dialog_get_radio(id) : dialog_get_option(id);
  if (p != 0 && p != c.position) c.pick(p);
}

void run_own_loop(int number, const std::function<bool(const Message&)>& handle,
                  const std::function<void(int number)>& help) {
  dialog_select(number);
  dialog_show_own_loop();
  for (;;) {
    const Message m = wait_message();
    if (m.dialog == 0) continue;
    if (m.type == msg_push_button && m.dialog == number && m.value1 == dialog_help && help) {
      help(number);
      continue;
    }
    if (!handle(m)) break;
  }
  dialog_unload(number);
}

}  // namespace gui
