// The texts of Gofar's input: the dialog's fields of a structure, the
// atoms panel's lines and the settings lines of the qzf file.
#include "curvix/screens/run/pdf_input.h"

#include "curvix/model/state/initialize.h"
#include "platform/gui/dialogs.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

}  // namespace

// The table's string views are copied into strings of the returned dialog, and the controls keep
// the order of the table.
gui::PlacedDialog dialog_184() {
  gui::PlacedDialog d;
  d.number = pdf_ids::dialog;
  d.caption = "Preparation of a QZF file appropriate for Gofar";
  d.width = 720;
  d.height = 592;
  for (const Pdf_Control& c : pdf_detail::dialog_184_controls) {
    gui::PlacedControl p;
    p.id = c.id;
    p.kind = c.kind;
    p.x = c.x;
    p.y = c.y;
    p.width = c.width;
    p.height = c.height;
    p.text = std::string(c.text);
    p.flags = c.flags;
    p.value = c.value;
    d.controls.push_back(std::move(p));
  }
  return d;
}

// For "A\r\n\r\nB" the first pass finds the line feed at 2, sets next to 3 and steps end back to
// 1, giving "A". The second yields an empty line, which is skipped, and the third takes "B" up to
// the end of the text.
bool split_panel_lines(std::string_view text, std::vector<std::string>& lines) {
  lines.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The next start is fixed before end is moved back over a carriage return, so the search
    // resumes after the line feed.
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    // The carriage return of a Windows line end.
    else if (end > start && text[end - 1] == '\r')
      --end;
    std::string line(text.substr(start, end - start));
    start = next;
    if (rt::trim(line).empty()) continue;
    // Tested after the blank lines are skipped, so only kept lines count: 400 of them followed by
    // blank ones still pass, and the 401st ends the split with 400 in lines.
    if (static_cast<int>(lines.size()) == panel_max_lines) return false;
    if (line.size() > panel_line_length) line.resize(panel_line_length);
    lines.push_back(std::move(line));
  }
  return true;
}

std::string pdf_cell_field(const klvr_crystal_metrics::Cell_Type& cell) {
  return rt::fmt("(3f12.5,3f10.4)", cell.lengths(1), cell.lengths(2), cell.lengths(3), cell.angles(1),
                 cell.angles(2), cell.angles(3));
}

std::string pdf_atoms_field(const klvr_atom_lists::Atom_Site_List_Type& atoms, std::string_view line_end) {
  std::string text;
  // The smaller of the stated count and the allocated size, so that a count larger than the array
  // cannot index past it.
  const int n = std::min(atoms.n_atoms, atoms.atoms.size());
  for (int i = 1; i <= n; ++i) {
    const klvr_atom_lists::Atom_Site_Type& a = atoms.atoms(i);
    std::string line = "Atom " + trimmed(a.label.view()) + "  " + std::string(a.element_symbol.view()) + "  " +
                       rt::fmt("(5f9.5)", a.coords(1), a.coords(2), a.coords(3), a.b_iso, a.occupancy);
    text += trimmed(line) + std::string(line_end);
    // Only an anisotropic atom gets a second line. It does not begin with "Atom", so
    // Get_PDFInput_Structure does not count it as another atom.
    if (!rt::eq_padded(a.thermal_kind.view(), "aniso")) continue;
    line = std::string(a.aniso_kind.view()) + "    " +
           rt::fmt("(6f12.6)", a.aniso[0], a.aniso[1], a.aniso[2], a.aniso[3], a.aniso[4], a.aniso[5]);
    text += trimmed(line) + std::string(line_end);
  }
  return text;
}

void Put_PDFInput_Structure(std::string& cell_text, std::string& spacegroup_text, std::string& atoms_text) {
  // split_panel_lines accepts both line ends, so the text put into the panel here can be read back
  // on either system.
  const std::string_view line_end = rt::trim(opsystem) == "WIND" ? "\r\n" : "\n";
  cell_text = pdf_cell_field(pdf_cell);
  spacegroup_text = std::string(pdf_spacegroup.hm_symbol.view());
  atoms_text = pdf_atoms_field(pdf_atoms, line_end);
  // These calls name no dialog and go to the current one, so callers select or load dialog 184
  // first.
  gui::dialog_put_string(pdf_ids::cell, cell_text);
  gui::dialog_put_string(pdf_ids::group, trimmed(spacegroup_text));
  gui::control_put_text(pdf_ids::atoms, atoms_text);
}

std::vector<std::string> pdf_settings_lines(const std::array<float, 8>& s, std::string_view radiation_word) {
  // s: Rmin, Rmax, Rstep, Qmax, Qbroad, Qdamp, linear, quadratic.
  return {
      "!        Rmin    Rstep     Rmax ",
      "PDF_R " + rt::fmt("(3f9.4)", s[0], s[2], s[1]),
      "QMAX  " + rt::fmt("(f9.4)", s[3]),
      "DAMP  " + rt::fmt("(f9.4)", s[5]),
      "BROAD " + rt::fmt("(f9.4)", s[4]),
      "DELTAS" + rt::fmt("(2f9.4)", s[6], s[7]),
      "JOBTYPE " + trimmed(radiation_word),
  };
}

}  // namespace crv
