// The "&Rietveld plot options" menu's display switches and the "&Text"
// menu's commands on the texts of the plot: file names, legends,
// graduations, their colours and fonts.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/command_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/frame_dialogs.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/shell/menu_commands.h"
#include "panelo/common_dialogs.h"
#include "platform/runtime/format.h"

namespace curvane {

namespace {

// A display switch turned over, its log line after the new value, redrawn.
void toggle(bool& flag, std::string_view on, std::string_view off) {
  // The flag changes first so that the log line and dessin see the new value. Only the text for on
  // is tested: leaving it empty silences both directions, as colored_tics_command does.
  flag = !flag;
  if (!on.empty()) log_line(flag ? on : off);
  dessin();
}

// The texts of the colour and font items: what they change, the dialog's
// title, whether the record's rotation is given to the font dialog.
struct Text_Item {
  // The menu command id, by which text_item finds the entry.
  int id;
  // The first goes into the middle of the log line, as in "> Select X legend color: "; the second
  // is shown as the dialog's title.
  std::string_view what, title;
};
// 807 to 812 are colours and 813 to 819 fonts; file names have a font entry only. The size must
// match the entries: a larger one would add blank entries with id 0.
constexpr std::array<Text_Item, 13> text_items{{
    {807, "main legend", "Select color for main legend text:"},
    {808, "X legend", "Select color for X legend text:"},
    {809, "Y legend", "Select color for Y legend text:"},
    {810, "X graduations", "Select color for X graduations text:"},
    {811, "Y graduations", "Select color forY graduations text:"},
    {812, "(hkl) indices", "Select color for (hkl) indices:"},
    {813, "main legend", "Select a font for the title: "},
    {814, "X legend", "Select a font for X legend text: "},
    {815, "Y legend", "Select a font for the Y legende text: "},
    {816, "X graduations", "Select a font for X graduations: "},
    {817, "Y graduations", "Select a font for Y gradutions: "},
    {818, "file names", "Select a font for file names: "},
    {819, "(hkl) indices", "Select a font for (hkl) indices: "},
}};

// The result points into the constant table and stays valid for the whole run. The nullptr for an
// unknown id is what makes the colour and font commands ignore it.
const Text_Item* text_item(int id) {
  for (const Text_Item& t : text_items)
    if (t.id == id) return &t;
  return nullptr;
}

// The colour, font and rotation of the text an item changes (the
// graduations and file names have no rotation of their own).
struct Text_Record {
  // These point at the program's own settings, so writing through them changes the text itself,
  // not a copy.
  int* color;
  font_t* font;
  const float* rotation;
};
// The colour and font items of one text share a case, for example 807 and 813 for the main legend.
Text_Record text_record(int id) {
  switch (id) {
    case 807:
    case 813: return {&legend_main.color, &legend_main.font, &legend_main.rotation};
    case 808:
    case 814: return {&legend_X.color, &legend_X.font, &legend_X.rotation};
    case 809:
    case 815: return {&legend_Y.color, &legend_Y.font, &legend_Y.rotation};
    case 810:
    case 816: return {&grad_X.color, &grad_X.font, nullptr};
    case 811:
    case 817: return {&grad_Y.color, &grad_Y.font, nullptr};
    case 818: return {&legend_filename.color, &legend_filename.font, nullptr};
    // Meant for 812 and 819, but any other id would land here too, so callers check the id with
    // text_item first.
    default: return {&indices_hkl.color, &indices_hkl.font, &indices_hkl.rotation};
  }
}

// The window layer's font record as the program keeps fonts.
font_t program_font(const panelo::LogFont& f, float rotation) {
  font_t font;
  font.face = f.face;
  // Tenths of a point are rounded to whole points, halves upward: 120 gives 12 and 105 gives 11.
  // Without a point size the height is used, its sign dropped because Windows font heights may be
  // negative: -16 gives 16.
  font.size = f.point_tenths > 0 ? static_cast<int>(std::lround(f.point_tenths / 10.0)) : std::abs(f.height);
  font.italic = f.italic;
  font.underline = f.underline;
  font.strikeout = f.strike_out;
  // 700 is the Windows weight for bold; a semi-bold 600 counts as not bold.
  font.bold = f.weight >= 700;
  font.rotation = rotation;
  return font;
}

}  // namespace

void zero_difference_command() {
  toggle(plot_zero_difference, "> Plot an horizontal line as Yobs-Ycalc = 0",
         "> Plot an horizontal line as Yobs-Ycalc = 0");
}

void plot_excluded_regions_command() {
  // excluded_regions_command writes the same flag, so a switch made here lasts only until that
  // command is next used.
  toggle(plot_in_excluded_regions, "> Plot in excluded regions", "> Don't plot in excluded regions");
}

void tics_positions_command() { dialog_box_tics_positions(); }

void colored_tics_command() { toggle(colored_tics, "", ""); }

void equi_f2_line_command() {
  toggle(plot_equiF2_line, "> Plot the y = x line", "> Don't plot the y = x line");
}

void file_names_command() {
  // This does not go through toggle because the check mark and the PRF file name's flag must
  // follow the new value before the redraw.
  legend_filename.write = !legend_filename.write;
  log_line(legend_filename.write ? "> Write files names on screen" : "> Don't write files names on screen");
  check_menu_item(803, legend_filename.write);
  legend_PRF_filename.write = legend_filename.write;
  dessin();
}

void legend_text_command() {
  log_line(" Enter X, Y, main legends");
  dialog_box_legende();
  // The redraw depends on change_legende, not on click_on_ok as in most other dialog commands.
  if (change_legende) dessin();
}

void write_graduations_command() {
  dialog_box_write_grad();
  log_line("> Write or not graduations:");
  // The values are read after the dialog, so the log gives the state now in force.
  log_line(std::string("      . on X axis: ") + (grad_X.write ? "Y" : "N"));
  log_line(std::string("      . on Y axis: ") + (grad_Y.write ? "Y" : "N"));
}

void negative_graduations_command() {
  toggle(write_neg_grad, "> Write Y negative graduations", "> Don't write Y negative graduations");
}

void text_color_command(int id) {
  const Text_Item* item = text_item(id);
  if (!item) return;
  selected_color = panelo::choose_color({.title = item->title});
  // Cancel gives a negative value; returning here keeps it out of the text's colour.
  if (selected_color < 0) return;
  *text_record(id).color = selected_color;
  log_line("> Select " + std::string(item->what) + " color: " + rt::fmt("(I9)", selected_color));
  dessin();
}

void text_font_command(int id) {
  const Text_Item* item = text_item(id);
  if (!item) return;
  const Text_Record record = text_record(id);
  panelo::FontOptions options{.window = fenetre_principale, .title = item->title};
  // Texts without a rotation of their own leave the angle at the option's default.
  if (record.rotation) options.angle = *record.rotation;
  selected_font = panelo::choose_font(options);
  if (selected_font == 0) return;
  // Both early returns come before the font is written, so a cancel or a failed lookup keeps the
  // old one. The new font takes over the old font's rotation, not an angle from the dialog.
  const panelo::LogFont* chosen = panelo::chosen_font(selected_font);
  if (!chosen) return;
  *record.font = program_font(*chosen, record.font->rotation);
  if (id == 814) modif_font = true;
  // Logged after the assignment, so the line shows the face and size as stored; a size of 12 is
  // padded to four columns.
  log_line("> Select " + std::string(item->what) + " font: " + record.font->face + rt::fmt("(I4)", record.font->size));
  dessin();
}

}  // namespace curvane
