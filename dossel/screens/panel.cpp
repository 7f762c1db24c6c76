// The main panel's picture of the model, the About box and the help pages.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "dossel/model/help_pages.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/resources.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/documents.h"
#include "platform/gui/panel.h"

namespace dossel {

namespace fs = std::filesystem;

namespace {

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void fill_disc(gui::Image& img, int cx, int cy, int r, std::uint32_t colour) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x)
      if (x >= 0 && y >= 0 && x < img.width && y < img.height && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
        img.pixels[static_cast<std::size_t>(y) * img.width + x] = colour;
}

void fill_box(gui::Image& img, int x1, int y1, int x2, int y2, std::uint32_t colour) {
  for (int y = std::max(0, y1); y <= std::min(img.height - 1, y2); ++y)
    for (int x = std::max(0, x1); x <= std::min(img.width - 1, x2); ++x)
      img.pixels[static_cast<std::size_t>(y) * img.width + x] = colour;
}

// The text that tells one state of a picture file from another.
std::string picture_state(const std::string& path) {
  const File_Record r = file_information(path);
  std::string s = path;
  for (int v : r) s += " " + std::to_string(v);
  return s;
}

}  // namespace

gui::Image default_picture(int size) {
  // A face of a rock-salt lattice: two kinds of atom alternating on a
  // square net, bonds between neighbours.
  gui::Image img;
  img.width = img.height = std::max(size, 8);
  img.pixels.assign(static_cast<std::size_t>(img.width) * img.height, 0xffffffu);
  constexpr int n = 5;
  const int step = img.width / (n + 1);
  const int radius = std::max(2, step / 4);
  const int half_bond = std::max(1, step / 24);
  for (int i = 1; i <= n; ++i) {
    const int c = i * step;
    fill_box(img, step, c - half_bond, n * step, c + half_bond, 0x909090u);
    fill_box(img, c - half_bond, step, c + half_bond, n * step, 0x909090u);
  }
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      fill_disc(img, i * step, j * step, (i + j) % 2 == 0 ? radius : radius * 2 / 3,
                (i + j) % 2 == 0 ? 0x2a5db0u : 0xc83c32u);
  return img;
}

void show_default_picture() { gui::picture_put(panel_picture, default_picture(240)); }

void show_model_picture() {
  const std::string code = model_code();
  if (code.empty()) return;
  for (const char* extension : {".png", ".bmp"}) {
    const std::string path = code + extension;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) continue;
    if (gui::picture_load(panel_picture, path)) {
      session.bad_picture.clear();
      return;
    }
    // The picture wins even when broken: it is what the user put there,
    // so it is reported (once for each state of the file) and the field
    // keeps what it showed.
    const std::string state = picture_state(path);
    if (state != session.bad_picture) {
      session.bad_picture = state;
      error_box("The model picture " + path + " cannot be read as a PNG or BMP image");
    }
    return;
  }
}

void show_about_box() {
  gui::dialog_load(dialog_102);
  gui::dialog_put_string(about_version, program_version);
  gui::dialog_put_string(about_date, release_date);
  gui::picture_put(about_picture, default_picture(96));
  gui::dialog_show_modal();
  gui::dialog_unload(dialog_102.number);
}

void show_help_page(std::string_view name) {
  const std::string page = help_page_file(session.help_dir, name);
  std::error_code ec;
  if (!fs::is_regular_file(page, ec)) {
    error_box("The help page " + page + " wasn't found");
    return;
  }
  const std::string browser = rtrim(session.browser);
  if (session.os_tag == "UNIX" && !browser.empty()) {
    start_program(browser, {page}, false);
    return;
  }
  gui::help_show(page);
}

void show_help_topic(std::string_view topic) { show_help_page("dialog_" + std::string(topic) + ".htm"); }

}  // namespace dossel
