// VTK StructuredGrid and PDB export.
#include "library/geometry/export.h"

#include <cassert>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace klvr_export {

namespace {

using Vec3f = rt::Vec3<float>;

// A new file written under a temporary name beside the one it replaces.
struct Replacement {
  // Stays -1 until the file is open. commit_replacement relies on this to tell whether there is
  // anything to close.
  int unit = -1;
  std::string name;
  std::string temporary;
};

// On any failure the unit number in r stays -1 and the status is returned. The file to be replaced
// isn't touched here.
int open_replacement(Replacement& r, std::string name, bool stream) {
  r.name = std::move(name);
  r.temporary = r.name + ".tmp";
  int unit = -1;
  klvr_string_utilities::get_logunit(unit);
  if (unit < 0) return rt::ioerr_cannot_open;
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  opt.action = rt::OpenAction::write;
  if (stream) {
    opt.access = rt::OpenAccess::stream;
    opt.form = rt::OpenForm::unformatted;
  }
  const int st = rt::open_unit(unit, r.temporary, opt);
  if (st == 0) r.unit = unit;
  return st;
}

// Closes and renames the file over the old one (status 0), or removes it.
int commit_replacement(Replacement& r, int status) {
  // Nothing was opened, so there is nothing to close, rename or remove. The caller's status is
  // passed on, and a status of 0 becomes an error because no file was produced.
  if (r.unit < 0) return status != 0 ? status : rt::ioerr_cannot_open;
  const int cs = rt::close_unit(r.unit);
  r.unit = -1;
  // A failed close counts as a failed write, since buffered data may not have reached the disk. An
  // earlier error keeps priority.
  if (status == 0) status = cs;
  std::error_code ec;
  if (status == 0) {
    // Both names are in the same folder, so this is a plain rename that replaces the old file. If
    // it fails, the status changes and the temporary file is removed below.
    std::filesystem::rename(r.temporary, r.name, ec);
    if (ec) status = rt::ioerr_system;
  }
  if (status != 0) std::filesystem::remove(r.temporary, ec);
  return status;
}

// Writes the lowest byte first whatever the byte order of the machine, as the LittleEndian header
// requires: 0x01020304 becomes 04 03 02 01.
void put_u32(std::string& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xffu));
}

void put_f32(std::string& out, float x) {
  // Copies the bit pattern without converting the value: 1.0f is 0x3f800000 and is written as 00
  // 00 80 3f.
  uint32_t v = 0;
  static_assert(sizeof v == sizeof x);
  std::memcpy(&v, &x, sizeof v);
  put_u32(out, v);
}

Vec3f to_cartesian(const Cell_Type& cell, const Vec3f& x) {
  Vec3f c;
  for (int i = 1; i <= 3; ++i)
    c(i) = cell.Cr_Orth_cel(i, 1) * x(1) + cell.Cr_Orth_cel(i, 2) * x(2) + cell.Cr_Orth_cel(i, 3) * x(3);
  return c;
}

Vec3f reduced(const Vec3f& x) {
  const rt::Array1<float> r = klvr_math_general::modulo_lat(x.view());
  return Vec3f(r(1), r(2), r(3));
}

}  // namespace

int32_t export_vts_grid(std::span<const float> grid, int32_t na, int32_t nb, int32_t nc, const Cell_Type& cell,
                        float x_min, float x_max, float y_min, float y_max, float z_min, float z_max,
                        std::string_view stem) {
  // Negative extents must become 0 before the unsigned product, where -1 would turn into a huge
  // count.
  na = std::max(na, 0);
  nb = std::max(nb, 0);
  nc = std::max(nc, 0);
  const uint64_t n = static_cast<uint64_t>(na) * static_cast<uint64_t>(nb) * static_cast<uint64_t>(nc);
  // A grid longer than n is accepted and its tail ignored. A shorter one stops a build with
  // assertions and returns ioerr_bad_record in others.
  assert(grid.size() >= n);
  // The byte lengths of the appended block are 32-bit words.
  if (12 * n + 4 > 0xffffffffu || grid.size() < n) return rt::ioerr_bad_record;
  // VTK extents are first and last point indices, so a 4 x 5 x 6 grid gives "3 0 4 0 5", and the
  // leading "0 " is added where the text is used.
  const std::string extent = std::to_string(na - 1) + " 0 " + std::to_string(nb - 1) + " 0 " + std::to_string(nc - 1);

  std::string out;
  // Each point takes 12 bytes of coordinates and 4 bytes of value. The 1024 leaves space for the
  // XML text.
  out.reserve(static_cast<std::size_t>(16 * n) + 1024);
  out += "<?xml version=\"1.0\"?>\n";
  out += "<VTKFile byte_order=\"LittleEndian\" version=\"0.1\" type=\"StructuredGrid\">\n";
  out += "<StructuredGrid WholeExtent=\"0 " + extent + "\">\n";
  out += "<Piece Extent=\"0 " + extent + "\">\n";
  out += "<Points>\n";
  out += "<DataArray NumberOfComponents=\"3\" offset=\"0\" type=\"Float" + std::to_string(32) +
         "\" Name=\"points\" format=\"appended\"/>\n";
  out += "</Points>\n";
  out += "<PointData scalars=\"density\">\n";
  // The offset skips the points block with its 4-byte length word. For 4 x 5 x 6 = 120 points it
  // is 12 * 120 + 4 = 1444.
  out += "<DataArray NumberOfComponents=\"1\" offset=\"" + std::to_string(12 * n + 4) + "\" type=\"Float" +
         std::to_string(32) + "\" Name=\"density\" format=\"appended\"/>\n";
  out += "</PointData>\n";
  out += "</Piece>\n";
  out += "</StructuredGrid>\n";
  out += "<AppendedData encoding=\"raw\">\n";
  // Offsets count from the byte after this underscore, so the first length word must follow it
  // directly.
  out += "_";
  put_u32(out, static_cast<uint32_t>(12 * n));
  // The step divides by na, not na - 1, so the last point lies one step before x_max: 0 to 1 with
  // na = 4 gives 0, 0.25, 0.5 and 0.75.
  const float sa = (x_max - x_min) / static_cast<float>(na);
  const float sb = (y_max - y_min) / static_cast<float>(nb);
  const float sc = (z_max - z_min) / static_cast<float>(nc);
  // The first index runs fastest, the order in which the grid values are stored, so point and
  // value number m belong together.
  for (int k = 1; k <= nc; ++k) {
    for (int j = 1; j <= nb; ++j) {
      for (int i = 1; i <= na; ++i) {
        const Vec3f x(x_min + static_cast<float>(i - 1) * sa, y_min + static_cast<float>(j - 1) * sb,
                      z_min + static_cast<float>(k - 1) * sc);
        const Vec3f c = to_cartesian(cell, x);
        put_f32(out, c(1));
        put_f32(out, c(2));
        put_f32(out, c(3));
      }
    }
  }
  put_u32(out, static_cast<uint32_t>(4 * n));
  for (uint64_t m = 0; m < n; ++m) put_f32(out, grid[static_cast<std::size_t>(m)]);
  out += "\n</AppendedData>\n</VTKFile>\n";

  Replacement r;
  // The file is opened only once its whole content stands in memory, so rejected arguments never
  // create a temporary file.
  int st = open_replacement(r, std::string(rt::trim(stem)) + ".vts", true);
  if (st == 0) st = rt::write_stream(r.unit, out.data(), out.size());
  return commit_replacement(r, st);
}

int32_t export_pdb_structure(const Cell_Type& cell, const Spg_Type& group, const Atom_Site_List_Type& atoms,
                             std::string_view stem) {
  Replacement r;
  int st = open_replacement(r, std::string(rt::trim(stem)) + ".pdb", false);
  if (st != 0) return commit_replacement(r, st);
  const int u = r.unit;
  // Does nothing after the first failure, so st keeps the first error and later records are
  // skipped.
  auto rec = [&](std::string_view text) {
    if (st == 0) st = rt::write_record(u, text);
  };
  rec("TITLE     pdb (protein data bank) file generated by KELVRA");
  const std::string symbol = rt::ftext(11, rt::trim(group.hm_symbol.view()));
  if (st == 0)
    st = rt::write_formatted(u, "(a6,3f9.3,3f7.2,1x,a11,i4)",
                             rt::OutList("CRYST1", cell.lengths(1), cell.lengths(2), cell.lengths(3), cell.angles(1),
                                         cell.angles(2), cell.angles(3), symbol, group.multiplicity));
  rec("ORIGX1      1.000000  0.000000  0.000000        0.00000");
  rec("ORIGX2      0.000000  1.000000  0.000000        0.00000");
  rec("ORIGX3      0.000000  0.000000  1.000000        0.00000");
  for (int i = 1; i <= 3 && st == 0; ++i)
    st = rt::write_formatted(
        u, "(a,i1,4x,3f10.6,5x,f10.5)",
        rt::OutList("SCALE", int32_t(i), cell.Orth_Cr_cel(i, 1), cell.Orth_Cr_cel(i, 2), cell.Orth_Cr_cel(i, 3), 0.0f));

  const int m = std::clamp(group.multiplicity, 1, static_cast<int>(group.operators.size()));
  std::vector<Vec3f> work;
  work.reserve(static_cast<std::size_t>(m));
  const std::string_view letter = "P";  // whole cell translations only: centred images are positions of their own
  int32_t serial = 0;
  const int n_atoms = atoms.atoms.allocated() ? std::min(atoms.n_atoms, atoms.atoms.ubound()) : 0;
  for (int ia = 1; ia <= n_atoms && st == 0; ++ia) {
    const auto& atom = atoms.atoms(ia);
    const Vec3f p1 = reduced(atom.coords);
    // Holds the distinct positions found so far. The reduced position of the atom stands for the
    // first operator, which is why the loop starts at 2.
    work.assign(1, p1);
    for (int j = 2; j <= m; ++j) {
      const Vec3f q =
          reduced(klvr_crystallographic_symmetry::applyso(group.operators[static_cast<std::size_t>(j - 1)], p1));
      bool repeated = false;
      // Compares the image with each position kept. An atom at the origin maps onto itself under
      // inversion there, so it gets one ATOM record, not two.
      for (const Vec3f& p : work) {
        if (klvr_crystallographic_symmetry::lattice_trans(Vec3f(q(1) - p(1), q(2) - p(2), q(3) - p(3)), letter)) {
          repeated = true;
          break;
        }
      }
      if (!repeated) work.push_back(q);
    }
    const std::string sym = rt::adjustr(rt::ftext(5, rt::trim(atom.element_symbol.view())));
    for (const Vec3f& p : work) {
      const Vec3f c = to_cartesian(cell, p);
      ++serial;
      // Columns 55 to 66 always receive occupancy 1.00 and temperature factor 0.00, whatever the
      // atom record holds. The residue columns stay blank.
      st = rt::write_formatted(
          u, "(a6,i5,a5,14x,3f8.3,2f6.2,10x,a2)",
          rt::OutList("ATOM  ", serial, sym, c(1), c(2), c(3), 1.0f, 0.0f, atom.element_symbol.view()));
      if (st != 0) break;
    }
  }
  return commit_replacement(r, st);
}

}  // namespace klvr_export
