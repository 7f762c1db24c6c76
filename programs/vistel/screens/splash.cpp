// The splash picture shown while vistel starts, and the wait that keeps
// the window served meanwhile.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/gui/dialogs.h"
#include "platform/gui/placed_dialogs.h"
#include "programs/vistel/screens/resources.h"
#include "programs/vistel/screens/vistel_screens.h"

namespace vistel {

namespace {

int splash_hundredths = 200;
constexpr int wait_timer = 30119;
constexpr int splash_number = resources::splash_119, splash_picture = 1199, splash_width = 483, splash_height = 432;

// Shaded spheres of a rock-salt layer on a dark blue ground.
gui::Image splash_image() {
  gui::Image img;
  img.width = splash_width;
  img.height = splash_height;
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  constexpr int pitch = 60;
  constexpr double radius = 24.0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const int i = (x + pitch / 2) / pitch, j = (y + pitch / 2) / pitch;
      const double dx = x - i * pitch, dy = y - j * pitch, r = (i + j) % 2 == 0 ? radius : 0.7 * radius;
      const double d2 = (dx * dx + dy * dy) / (r * r);
      std::uint32_t rgb = 0x101848u + static_cast<std::uint32_t>(y * 0x40 / img.height);
      if (d2 < 1.0) {
        // Lit from the upper left.
        const double z = std::sqrt(1.0 - d2), shade = std::clamp(0.25 + 0.75 * (z - 0.4 * (dx + dy) / r), 0.0, 1.0);
        const auto c = [shade](int full) { return static_cast<std::uint32_t>(std::lround(full * shade)); };
        rgb = (i + j) % 2 == 0 ? (c(170) << 16) | (c(120) << 8) | c(255) : (c(80) << 16) | (c(230) << 8) | c(80);
      }
      img.pixels[static_cast<std::size_t>(y) * img.width + x] = rgb;
    }
  return img;
}

}  // namespace

void set_splash_hundredths(int hundredths) { splash_hundredths = std::max(0, hundredths); }

void wait_hundredths(int hundredths) {
  if (hundredths <= 0) return;
  gui::timer_start(wait_timer, 10 * hundredths);
  // What arrives meanwhile is queued again, in its order, after the wait;
  // a request to end the program ends it at once.
  std::vector<gui::Message> kept;
  for (;;) {
    const gui::Message m = gui::wait_message();
    if (m.type == gui::msg_timer && m.value1 == wait_timer) break;
    kept.push_back(m);
    if (m.type == gui::msg_close_request && m.window == 0) break;
  }
  gui::timer_stop(wait_timer);
  for (const gui::Message& m : kept) gui::post_message(m);
}

void show_splash() {
  gui::PlacedDialog d;
  d.number = splash_number;
  d.width = splash_width;
  d.height = splash_height;
  gui::PlacedControl picture;
  picture.id = splash_picture;
  picture.kind = gui::PlacedKind::picture;
  picture.width = splash_width;
  picture.height = splash_height;
  picture.picture = splash_image();
  d.controls.push_back(std::move(picture));
  gui::placed_dialog_load(d);
  gui::dialog_show_modeless();
  wait_hundredths(splash_hundredths);
  if (gui::dialog_select(splash_number)) gui::dialog_hide();
}

}  // namespace vistel
