// The model written back as a viewer structure file, in the line layouts
// the reader takes.
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "programs/vistel/model/vistel_model.h"

namespace vistel {

namespace {

constexpr int writer_unit = 62;

// When off, the result is blanks of the same length as the text, so the line is as long either
// way.
std::string flag(bool on, std::string_view text) { return on ? std::string(text) : std::string(text.size(), ' '); }

// v in its field; a value wider than the field (the reader takes any size
// in free format: a colour of 2147483648, an atom at -9999) is written whole
// after a blank, in the narrowest field with the same decimals, instead of
// stars that would not read back.
std::string f(std::string_view format, float v) {
  // 12345.678 in "(f7.3)" needs nine characters and gives stars; the part from the point on,
  // ".3)", then makes the format "(f0.3)". The format must therefore contain a decimal point.
  const std::string t = rt::fmt(format, v);
  if (t.find('*') == std::string::npos) return t;
  return " " + rt::fmt("(f0" + std::string(format.substr(format.find('.'))), v);
}

std::string colour_fields(const Colour& c, std::string_view format) {
  // Alpha is written along with red, green and blue, so the reader finds four numbers and does not
  // fall back on an opaque colour.
  std::string s;
  for (float v : c) s += f(format, v);
  return s;
}

void set_failure(std::string_view message) {
  Viewer_Structure& vs = model().structure;
  // The flag is only raised here, and a successful save_viewer_file does not lower it. The message
  // is cut to 80 characters.
  vs.file_error = true;
  vs.file_error_message = message.substr(0, std::min<std::size_t>(80, message.size()));
}

}  // namespace

// Builds the lines in memory and touches no file. Their order follows the reader's needs: CELL
// before the SKP lines that may use it, ATOM outside the braces, where alone it is read, and the
// magnetic symmetry before the first MATOM.
std::vector<std::string> viewer_file_lines(const Quaternion& view_quaternion) {
  const Viewer_Model& m = model();
  std::vector<std::string> out;
  out.push_back("BKG" + colour_fields(m.structure.background_colour, "(f7.3)"));
  if (m.cell_display) {
    const Cell_Display_Type& c = *m.cell_display;
    std::string s = "CELL ";
    for (int i = 1; i <= 3; ++i) s += f("(f10.4)", c.lengths(i));
    for (int i = 1; i <= 3; ++i) s += f("(f10.4)", c.angles(i));
    s += " COLOR" + colour_fields(c.colour, "(f7.3)") + flag(c.multiple, " MULTIPLE") + flag(c.hidden, " NODISPLAY");
    out.push_back(s);
  }
  if (m.box_limits) {
    const Box_Limits& b = *m.box_limits;
    std::string s = "BOX";
    for (float v : {b.xmin, b.xmax, b.ymin, b.ymax, b.zmin, b.zmax}) s += f("(f8.3)", v);
    out.push_back(s);
  }
  {
    float angle = 0.0f;
    std::array<float, 3> axis{};
    quat_to_axis_angle(view_quaternion, angle, axis);
    out.push_back("ROTAX " + f("(f9.3)", angle) + f("(f9.5)", axis[0]) + f("(f9.5)", axis[1]) + f("(f9.5)", axis[2]));
  }
  if (m.space_group) {
    const Spg_Type& g = *m.space_group;
    // A group without a known symbol is saved through its operators, one GENR line for each, on
    // consecutive lines as the reader expects.
    if (g.hm_symbol.trimmed() == "unknown") {
      for (int i = 0; i < g.multiplicity; ++i)
        out.push_back("GENR " + std::string(g.operator_symbols[static_cast<std::size_t>(i)].trimmed()));
    } else {
      out.push_back("SPACEG " + g.hm_symbol.str());
    }
  }
  for (const Viewer_Atom_Type& a : m.atoms) {
    std::string s = "ATOM " + a.label.str() + a.symbol.str();
    for (int i = 1; i <= 3; ++i) s += f("(f9.5)", a.position(i));
    // COLOR is left out when the colour came from the element table, so that on reading the atom
    // is again added without a colour of its own. RADIUS is written in both cases, because the
    // reader would otherwise take the element's radius.
    if (!a.colour_from_table) s += " COLOR" + colour_fields(a.colour, "(f6.3)");
    s += " RADIUS" + f("(f6.3)", a.radius) + flag(a.hidden, " NODISPLAY");
    out.push_back(s);
  }
  for (const Bond_Set_Type& b : m.bond_sets) {
    std::string s = (b.by_symbol ? "CONN " : "BOND ") + b.name_1.str() + b.name_2.str();
    if (b.own_colour) {
      s += f("(f7.3)", b.minimum) + f("(f7.3)", b.maximum) + " RADIUS" + f("(f7.3)", b.radius) + " COLOR" +
           colour_fields(b.colour, "(f6.3)");
    } else {
      s += f("(f6.3)", b.minimum) + f("(f6.3)", b.maximum) + " RADIUS" + f("(f6.3)", b.radius);
    }
    out.push_back(s + flag(b.hidden, " NODISPLAY"));
  }
  // The magnetic block, always.
  out.push_back("{");
  const Magnetic_Structure& ms = m.magnetic;
  if (ms.mag_lattice) out.push_back(std::string("LATTICE ") + *ms.mag_lattice);
  if (ms.kvectors)
    for (const Vec3f& k : *ms.kvectors) out.push_back("K " + f("(f8.4)", k(1)) + f("(f8.4)", k(2)) + f("(f8.4)", k(3)));
  if (ms.symm_texts && ms.msym_texts) {
    // The MSYM texts must directly follow their SYMM line, since the reader attaches them to the
    // latest one. They already begin with the keyword.
    for (std::size_t i = 0; i < ms.symm_texts->size(); ++i) {
      out.push_back("SYMM " + rt::ftext(80, (*ms.symm_texts)[i]));
      if (i < ms.msym_texts->size())
        for (const std::string& t : (*ms.msym_texts)[i]) out.push_back(rt::ftext(80, t));
    }
  }
  for (const Magnetic_Atom_Type& a : ms.atoms) {
    std::string s = "MATOM " + a.label.str() + a.symbol.str();
    for (int i = 1; i <= 3; ++i) s += f("(f9.5)", a.xyz(i));
    // SCALE and GROUP are repeated for each atom, as the reader drops both once an atom has been
    // added.
    s += " SCALE " + f("(f5.2)", a.scale) + flag(a.group, " GROUP");
    if (a.envelope) {
      s += " ENVELOP ENVELOPCOL " + colour_fields(a.envelope_color, "(f5.2)");
      // The edge is written only together with an envelope, and RADIUS only together with the
      // edge; without it the reader makes the rim 2.0 wide.
      if (a.edge) s += " EDGE EDGECOL " + colour_fields(a.edge_color, "(f5.2)") + " RADIUS " + f("(f5.2)", a.radius);
    }
    out.push_back(s + flag(a.hidden, " NODISPLAY"));
    for (const Fourier_Term_Type& t : a.terms) {
      std::string k = "SKP " + rt::fmt("(2i3)", t.k_index, t.msym_index);
      for (float v : t.coeff) k += f("(f9.3)", v);
      k += f("(f9.3)", t.phase) + " COLOR " + colour_fields(t.color, "(f6.3)");
      out.push_back(k);
    }
  }
  out.push_back("}");
  // One POLY line per set, also a set that has no polyhedron at this cell
  // (its bonds may return); the edges, their colour and width when shown.
  for (const Polyhedra_Set_Type& p : m.polyhedra_sets) {
    std::string s = "POLY " + p.centre_label.str();
    // A set without a colour of its own is saved with that of its first polyhedron. With neither,
    // COLOR is left out.
    if (p.colour) s += " COLOR" + colour_fields(*p.colour, "(f6.3)");
    else if (!p.polyhedra.empty()) s += " COLOR" + colour_fields(p.polyhedra.front().colour, "(f6.3)");
    if (p.edges) {
      s += " EDGE EDGECOL";
      for (float v : p.edge_colour) s += f("(f6.3)", v);
      s += " RADIUS" + f("(f6.3)", p.edge_width);
    }
    out.push_back(s + flag(p.hidden, " NODISPLAY"));
  }
  return out;
}

void save_viewer_file(std::string_view file, const Quaternion& view_quaternion) {
  const std::string name(rt::trim(file));
  // A file still connected to a unit is refused before anything is opened or replaced.
  if (rt::unit_of_file(name) >= 0) {
    set_failure(" The file is being edited! Please close the file before saving!");
    return;
  }
  const std::vector<std::string> lines = viewer_file_lines(view_quaternion);
  // Written beside the file and renamed over it once complete: a failed
  // save leaves the old file whole.
  const bool was_beside = rt::outputs_written_beside();
  rt::set_outputs_written_beside(true);
  rt::OpenOptions options;
  options.status = rt::OpenStatus::replace;
  options.action = rt::OpenAction::write;
  const int opened = rt::open_unit(writer_unit, name, options);
  // The setting is shared by all outputs, so it is changed for this one opening and put back
  // before the result is tested, which covers the failing case too.
  rt::set_outputs_written_beside(was_beside);
  if (opened != 0) {
    set_failure(" Error opening the file " + name);
    return;
  }
  int status = 0;
  // After the first failure the remaining lines are skipped, and status keeps the error that
  // occurred.
  for (const std::string& l : lines)
    if (status == 0) status = rt::write_record(writer_unit, l);
  if (status != 0) {
    rt::discard_unit(writer_unit);
    set_failure(" Error writing the file " + name);
    return;
  }
  // Closing can fail as well, even after every line was written, so its result is reported like a
  // write error.
  if (rt::close_unit(writer_unit) != 0) set_failure(" Error writing the file " + name);
}

}  // namespace vistel
