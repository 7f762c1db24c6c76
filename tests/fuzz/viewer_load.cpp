// The start-up of the two viewers without their windows, for the mutation
// runs of mutate_viewers.py: a structure file read by vistel's model with
// what its first frame asks of the model, or a map read by gdensel's model
// with its first section and contours.
//   viewer_load qvx <structure file>      (writes <file>.scene)
//   viewer_load map <MAP text map> <bin>  (converts, then reads the map)
//   viewer_load bin <binary map>
// The scene's summary goes to <file>.scene (its numbers: the extents, the
// centre, the cell's volume and the first positions of each list), and for
// a structure the file saved back as <file>.saved.qvx, so that a value
// that is no number shows in an output. The messages the models give go to
// standard output. Status 1 when gdensel's model refuses the map (the
// window shows no map), 0 when vistel's model reads the file, whatever it
// said of it (the window shows the scene and the messages), 2 for a wrong
// command line.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "programs/gdensel/model/map_file.h"
#include "programs/gdensel/model/map_levels.h"
#include "programs/gdensel/model/map_view.h"
#include "programs/vistel/model/vistel_model.h"

namespace {

void put(std::ostream& out, const char* what, const vistel::Vec3f& v) {
  out << what << ' ' << v(1) << ' ' << v(2) << ' ' << v(3) << '\n';
}

int load_structure(const std::string& file) {
  using namespace vistel;
  reset_model();
  Quaternion q = identity_quaternion;
  read_viewer_file(file, &q);
  Viewer_Model& m = model();
  std::ostringstream out;
  out << "view extent " << m.view_extent << " centre " << m.view_centre[0] << ' ' << m.view_centre[1] << ' '
      << m.view_centre[2] << '\n';
  if (m.cell_display) out << "cell volume " << m.cell_display->volume << '\n';
  for (const auto& e : cell_edge_segments()) put(out, "edge", e[0]);
  for (const auto& a : axis_vectors()) put(out, "axis", a);
  if (m.box_limits) out << "cells " << multiple_cell_origins(*m.box_limits).size() << '\n';
  for (const auto& a : m.atoms) {
    const auto centres = atom_sphere_centres(a);
    out << "atom " << a.label.trimmed() << ' ' << centres.size() << '\n';
    if (!centres.empty()) put(out, " at", centres.front());
  }
  for (const auto& s : m.bond_sets) {
    const auto bonds = bond_segments_in_box(s);
    out << "bonds " << bonds.size() << '\n';
    if (!bonds.empty()) put(out, " from", bonds.front().from);
  }
  for (const auto& s : m.polyhedra_sets) {
    const auto p = polyhedra_placements(s);
    out << "polyhedra " << p.size() << '\n';
    if (!p.empty()) put(out, " shift", p.front().shift);
  }
  for (const auto& a : m.magnetic.atoms) {
    const auto arrows = moment_arrows(a);
    out << "moments " << arrows.size() << '\n';
    if (!arrows.empty()) put(out, " moment", arrows.front().moment);
  }
  for (const std::string& line : magnetic_moments_listing()) out << line << '\n';
  std::ofstream(file + ".scene") << out.str();
  save_viewer_file(file + ".saved.qvx", q);
  for (const std::string& message : m.structure.read_messages) std::printf("%s\n", message.c_str());
  if (m.structure.file_error) std::printf("%s\n", m.structure.file_error_message.str().c_str());
  return 0;
}

int load_map(const std::string& text, const std::string& bin) {
  using namespace gdensel;
  Fourier_Map_Type map;
  if (!text.empty()) {
    const Map_Read r = convert_map_file(map, text, bin);
    if (!r.ok) {
      std::printf("%s\n", r.message.c_str());
      return 1;
    }
  }
  Front_End_State state;
  const Map_Read r = read_binary_map(state, map, bin);
  if (!r.ok || state.error_flag) {
    std::printf("%s\n", r.message.empty() ? "the map was not read" : r.message.c_str());
    return 1;
  }
  Map_View_Type view;
  Plane_Section_Type plane;
  Contour_Levels_Type levels;
  levels.n_levels = 10;
  std::ostringstream out;
  out << "grid " << map.ngrid[0] << ' ' << map.ngrid[1] << ' ' << map.ngrid[2] << " rho " << map.rho_min << ' '
      << map.rho_max << ' ' << map.rho_mean << ' ' << map.rho_sigma << '\n';
  out << "cell " << map.cell.volume << '\n';
  for (int32_t direction = 1; direction <= 3; ++direction) {
    view.view_direction = direction;
    const auto extent = build_section(map, view, plane);
    const auto limits = compute_levels(levels, map, false);
    const Section_Contours c = trace_contours(view, plane, levels);
    out << "section " << direction << ' ' << extent[0] << ' ' << extent[1] << " levels " << limits[0] << ' '
        << limits[1] << " points " << c.npoints << '\n';
    const auto units = section_units(map, view, plane);
    out << "units " << units[0] << ' ' << units[1] << ' ' << units[2] << ' ' << units[3] << '\n';
  }
  std::ofstream(bin + ".scene") << out.str();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  if (kind == "qvx" && argc == 3) return load_structure(argv[2]);
  if (kind == "map" && argc == 4) return load_map(argv[2], argv[3]);
  if (kind == "bin" && argc == 3) return load_map("", argv[2]);
  std::fprintf(stderr, "usage: viewer_load qvx <structure file> | map <MAP text map> <bin> | bin <binary map>\n");
  return 2;
}
