/*
 * Takes the cell, wavelength or space group out of a control file, and turns a space group into a
 * listing on disk shown in a window. read_pcr_file handles one item per call and leaves it in
 * program-wide variables; get_spg_info lists the pcr_spacegroup found there, or fills it from
 * typed symbols. The window callback is handed a path, so write_sg_out has to run before a window
 * opens on the file.
 */
#include "curvane/model/tools/sg_info.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/tools/reflections_gen.h"
#include "library/reflections/reflection_conditions.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace curvane {

namespace cs = klvr_crystallographic_symmetry;

namespace {

constexpr int sg_unit = 78;

// Cell and wavelength values sit on the line below their header; a header that ends the file has
// none, and the nullopt becomes a failure in the caller.
std::optional<std::string> line_after(const std::vector<std::string>& lines, std::size_t i) {
  if (i + 1 < lines.size()) return lines[i + 1];
  return std::nullopt;
}

}  // namespace

bool read_pcr_file(std::string_view file, std::string_view keyword) {
  std::ifstream in{std::string(file)};
  if (!in) return false;
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (keyword == "SPACE_GROUP") {
      const auto mark = l.find("<--Space group symbol");
      if (mark == std::string::npos) continue;
      // The symbol whole: one cut at 20 characters may be another group.
      const std::string symbol(rt::trim(rt::adjustl(l.substr(0, mark))));
      cs::set_spacegroup(symbol, pcr_spacegroup);
      // The rejected group is reset so that its number is 0 again, which makes a later "PCR"
      // request in get_spg_info show nothing.
      if (cs::symm_error) {
        pcr_spacegroup = cs::Spg_Type{};
        return false;
      }
      hkl_gen_module::hkl_spg_symbol = symbol;
      hkl_gen_module::hkl_spg_number = pcr_spacegroup.number;
      return true;
    }
    if (l.empty() || l[0] != '!') continue;
    if (keyword == "WAVE" && l.find("Lambda1") != std::string::npos) {
      const auto next = line_after(lines, i);
      float w = 0.0f;
      // Written as !(w > 0) so that a NaN is refused along with zero and negatives. A header with
      // a bad value ends the search; later headers are not tried.
      if (!next || rt::list_read(*next, rt::InList(&w)) != 0 || !(w > 0.0f)) return false;
      pcr_wavelength = hkl_gen_module::hkl_wavelength = w;
      return true;
    }
    if (keyword == "CELL" && l.find("alpha") != std::string::npos && l.find("gamma") != std::string::npos) {
      const auto next = line_after(lines, i);
      // Read into a local array first, so a failed read leaves the former cell in unit_cell.
      std::array<float, 6> c{};
      if (!next || rt::list_read(*next, rt::InList(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5])) != 0) return false;
      unit_cell.param = c;
      return true;
    }
  }
  return false;
}

bool write_sg_out(const cs::Spg_Type& spg, std::string_view file) {
  if (rt::open_unit(sg_unit, file, rt::OpenOptions{rt::OpenStatus::replace, rt::OpenAction::write}) != 0)
    return false;
  cs::write_spacegroup(spg, sg_unit, true);
  klvr_reflections_utilities::search_extinctions_iunit(spg, sg_unit);
  return rt::close_unit(sg_unit) == 0;
}

void get_spg_info(std::string_view mode, const Line_Dialogue& dialogue, const Sg_Windows& windows,
                  std::string_view directory) {
  const std::string sg_out = (std::filesystem::path(directory) / sg_out_name).string();
  auto show = [&](std::string_view title, bool interactive) {
    write_sg_out(pcr_spacegroup, sg_out);
    if (windows.close_listing) windows.close_listing();
    if (windows.show_listing) windows.show_listing(title, sg_out, interactive);
  };
  // This route returns before the removal at the end, so sg.out stays on disk behind the window
  // just opened.
  if (mode == "PCR") {
    if (pcr_spacegroup.number == 0) return;
    show("PCR space group infos: ", false);
    return;
  }
  const std::string dashes = "     -----------------------------------------------";
  dialogue.write(dashes);
  dialogue.write("            Space group program");
  dialogue.write(dashes);
  dialogue.write("");
  for (;;) {
    dialogue.write("");
    dialogue.write("   > Please enter space group (H-M, Hall, number): [exit=CR]");
    const auto line = dialogue.read();
    // No line at all ends the dialogue without closing anything, while an empty line closes both
    // windows itself.
    if (!line) break;
    if (rt::trim(*line).empty()) {
      dialogue.close();
      if (windows.close_listing) windows.close_listing();
      break;
    }
    const std::string symbol(rt::trim(rt::adjustl(*line)));
    cs::Spg_Type group;
    cs::set_spacegroup(symbol, group);
    if (cs::symm_error) {
      // A rejected symbol leaves the group and the listing as they were.
      // Some of the library's rejections (a Hall symbol it cannot read)
      // carry no text: the box then names the symbol.
      const std::string message(rt::trim(cs::symm_error_message));
      if (windows.error_box)
        windows.error_box(message.empty() ? " Space group symbol not recognised: " + std::string(rt::trim(symbol))
                                          : message);
      continue;
    }
    // From here on a "PCR" request lists the typed group instead of the control file's.
    pcr_spacegroup = group;
    show("Space group infos (sg.out): ", true);
  }
  // The error_code form does not throw when sg.out was never written, as when the first answer is
  // empty.
  std::error_code ec;
  std::filesystem::remove(sg_out, ec);
}

}  // namespace curvane
