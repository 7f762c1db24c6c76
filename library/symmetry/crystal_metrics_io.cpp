// Rotation about an axis, derivatives of the orthogonalisation matrix with
// respect to the cell parameters, the binary cell record and the cell
// report.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"

namespace klvr_crystal_metrics {

namespace mg = klvr_math_general;
namespace m3 = klvr_math_3d;

// Builds Cartesian rotations and the derivatives of the crystal-to-Cartesian matrix, and moves a
// cell to and from a fixed binary record or a printed report. The binary path runs through one
// byte buffer: encoding and decoding walk the same field list in the same order, and the unit
// routines only add the transfer. Reading encodes the present cell first, so the two directions
// must stay in step. The frame letter decides both which derivative formulas apply and which axis
// convention the report names.
Mat3f rot_matrix(const Vec3f& axis, float angle, const Cell_Type* cell) {
  // With a cell, the axis is taken in crystal coordinates and turned into Cartesian ones; without
  // one it is already Cartesian. The matrix returned is Cartesian in both cases.
  Vec3f u = cell != nullptr ? m3::mat3_vec(cell->Cr_Orth_cel, axis) : axis;
  // The axis's direction, also where its squares over- or underflow; a
  // zero axis turns about z.
  if (!m3::unit_vector(u, u)) u = Vec3f(0.0f, 0.0f, 1.0f);
  const float x = u(1), y = u(2), z = u(3);
  const float c = mg::cosd_sp(angle), s = mg::sind_sp(angle), o = 1.0f - c;
  // Axis-angle formula for column vectors, counterclockwise for a positive angle in degrees: about
  // z by 90, c = 0 and s = 1, so the rows are (0, -1, 0), (1, 0, 0), (0, 0, 1) and x goes to y.
  return Mat3f::rows(x * x * o + c, x * y * o - z * s, x * z * o + y * s,  //
                     x * y * o + z * s, y * y * o + c, y * z * o - x * s,  //
                     x * z * o - y * s, y * z * o + x * s, z * z * o + c);
}

// Fills deriv in the order a, b, c, alpha, beta, gamma. The angle derivatives are per radian
// although the cell holds degrees, so a shift in degrees must be multiplied by pi/180 first. The
// frame comes from the argument alone, not from cell.frame_code, and has to match the frame of the
// matrix being differentiated.
void get_deriv_orth_cell(const Cell_Type& cell, std::array<Mat3f, 6>& deriv,
                         std::optional<std::string_view> frame_code) {
  // The branches assign only nonzero elements, so old contents of deriv must be cleared here.
  for (Mat3f& d : deriv) d = Mat3f();
  const float a = cell.lengths(1), b = cell.lengths(2), c = cell.lengths(3);
  const float ca = mg::cosd_sp(cell.angles(1)), cb = mg::cosd_sp(cell.angles(2)), cg = mg::cosd_sp(cell.angles(3));
  const float sa = mg::sind_sp(cell.angles(1)), sb = mg::sind_sp(cell.angles(2)), sg = mg::sind_sp(cell.angles(3));
  const bool frame_a =
      frame_code.has_value() && !frame_code->empty() && ((*frame_code)[0] == 'A' || (*frame_code)[0] == 'a');
  if (frame_a) {
    // The third column of the matrix is c * (cb, t, r). The angles must close a real cell: sg and
    // r are divisors below, and r is real only while t * t stays within sb * sb. With three right
    // angles t = 0 and r = 1.
    const float t = (ca - cb * cg) / sg;
    const float r = std::sqrt(sb * sb - t * t);
    deriv[0](1, 1) = 1.0f;
    deriv[1](1, 2) = cg;
    deriv[1](2, 2) = sg;
    deriv[2](1, 3) = cb;
    deriv[2](2, 3) = t;
    deriv[2](3, 3) = r;
    deriv[3](2, 3) = -c * sa / sg;
    // From r * r = sb * sb - t * t, the change of r is -t / r times the change of t, here -sa /
    // sg. The beta term below has an extra sb * cb because sb varies too.
    deriv[3](3, 3) = c * t * sa / (sg * r);
    deriv[4](1, 3) = -c * sb;
    deriv[4](2, 3) = c * sb * cg / sg;
    deriv[4](3, 3) = c * (sb * cb - t * sb * cg / sg) / r;
    deriv[5](1, 2) = -b * sg;
    deriv[5](2, 2) = b * cg;
    deriv[5](2, 3) = c * (cb - ca * cg) / (sg * sg);
    deriv[5](3, 3) = -c * t * (cb - ca * cg) / (sg * sg * r);
  } else {
    // Here c lies along z and the first column is a * (w, u, cb); u and w play the parts of t and
    // r, with sa and w as the divisors.
    const float u = (cg - ca * cb) / sa;
    const float w = std::sqrt(sb * sb - u * u);
    deriv[0](1, 1) = w;
    deriv[0](2, 1) = u;
    deriv[0](3, 1) = cb;
    deriv[1](2, 2) = sa;
    deriv[1](3, 2) = ca;
    deriv[2](3, 3) = 1.0f;
    deriv[3](1, 1) = -a * u * (cb - ca * cg) / (sa * sa * w);
    deriv[3](2, 1) = a * (cb - ca * cg) / (sa * sa);
    deriv[3](2, 2) = b * ca;
    deriv[3](3, 2) = -b * sa;
    deriv[4](1, 1) = a * (sb * cb - u * ca * sb / sa) / w;
    deriv[4](2, 1) = a * ca * sb / sa;
    deriv[4](3, 1) = -a * sb;
    deriv[5](1, 1) = a * u * sg / (sa * w);
    deriv[5](2, 1) = -a * sg / sa;
  }
}

// ---------------------------------------------------------------------------
// Binary record
// ---------------------------------------------------------------------------

static_assert(std::endian::native == std::endian::little, "the binary cell record is little-endian");

namespace {

// Appends raw 4-byte floats at pos, with no padding between fields. It refers to the caller's
// buffer, which must outlive it and have room for everything put.
struct Writer {
  std::array<unsigned char, cell_record_bytes>& buf;
  std::size_t pos = 0;
  void put(float x) {
    std::memcpy(buf.data() + pos, &x, 4);
    pos += 4;
  }
  void put(const Vec3f& v) {
    for (float x : v.v) put(x);
  }
  void put(const Mat3f& m) {
    for (float x : m.m) put(x);  // column by column
  }
};

// Mirror of Writer: each get takes the same bytes in the same element order as the matching put,
// so a change to one must be made in the other.
struct Reader {
  const std::array<unsigned char, cell_record_bytes>& buf;
  std::size_t pos = 0;
  void get(float& x) {
    std::memcpy(&x, buf.data() + pos, 4);
    pos += 4;
  }
  void get(Vec3f& v) {
    for (float& x : v.v) get(x);
  }
  void get(Mat3f& m) {
    for (float& x : m.m) get(x);
  }
};

}  // namespace

// The field order is the record format, and decode_cell_record must repeat it. Six vectors, six
// matrices and two volumes make 18 + 54 + 2 = 74 floats, or 296 bytes, so the frame letter lands
// at offset 296.
std::array<unsigned char, cell_record_bytes> encode_cell_record(const Cell_Type& cell) {
  std::array<unsigned char, cell_record_bytes> buf{};
  Writer w{buf};
  w.put(cell.lengths);
  w.put(cell.angles);
  w.put(cell.lengths_sigma);
  w.put(cell.angles_sigma);
  w.put(cell.rlengths);
  w.put(cell.rangles);
  w.put(cell.GD);
  w.put(cell.GR);
  w.put(cell.Cr_Orth_cel);
  w.put(cell.Orth_Cr_cel);
  w.put(cell.BL_M);
  w.put(cell.BL_Minv);
  w.put(cell.volume);
  w.put(cell.rvolume);
  buf[w.pos] = static_cast<unsigned char>(cell.frame_code[0]);
  return buf;
}

// Copies the stored values as they are: derived quantities are not recomputed from the lengths and
// angles, nor checked against them.
void decode_cell_record(const std::array<unsigned char, cell_record_bytes>& bytes, Cell_Type& cell) {
  Reader r{bytes};
  r.get(cell.lengths);
  r.get(cell.angles);
  r.get(cell.lengths_sigma);
  r.get(cell.angles_sigma);
  r.get(cell.rlengths);
  r.get(cell.rangles);
  r.get(cell.GD);
  r.get(cell.GR);
  r.get(cell.Cr_Orth_cel);
  r.get(cell.Orth_Cr_cel);
  r.get(cell.BL_M);
  r.get(cell.BL_Minv);
  r.get(cell.volume);
  r.get(cell.rvolume);
  cell.frame_code[0] = static_cast<char>(bytes[r.pos]);
}

void write_bin_crystal_cell(const Cell_Type& cell, int unit) {
  const auto buf = encode_cell_record(cell);
  rt::write_unformatted(unit, buf.data(), buf.size());
}

void read_bin_crystal_cell(Cell_Type& cell, int unit, bool& ok) {
  ok = true;
  // The buffer starts as the cell's own record: a record cut short replaces
  // only the fields it holds.
  auto buf = encode_cell_record(cell);
  const int status = rt::read_unformatted(unit, buf.data(), buf.size());
  // A short record clears ok and is still decoded below, so a false ok does not mean the cell is
  // unchanged. Any other failure leaves it as it was.
  if (status != 0) ok = false;
  if (status == 0 || status == rt::ioerr_record_too_short) decode_cell_record(buf, cell);
}

// ---------------------------------------------------------------------------
// Report
// ---------------------------------------------------------------------------

void write_crystal_cell(const Cell_Type& cell, std::optional<int> unit) {
  const int u = unit.value_or(6);
  auto line = [u](std::string_view text) { rt::write_formatted(u, "(a)", rt::OutList(text)); };
  const Vec3f& l = cell.lengths;
  const Vec3f& an = cell.angles;
  const Vec3f& rl = cell.rlengths;
  const Vec3f& ra = cell.rangles;
  line("");
  line("        Metric information:");
  line("        -------------------");
  line("");
  line(" => Direct cell parameters:");
  line("");
  // The edges keep the fixed field: f12.4 holds at most 9999999.9999, and a longer edge is listed
  // as stars, the case unlisted_cell_edge_text reports.
  rt::write_formatted(u, "(a,f12.4,a,f12.4,a,f12.4)",
                      rt::OutList("         a = ", l(1), "      b = ", l(2), "      c = ", l(3)));
  rt::write_formatted(u, "(a,f12.3,a,f12.3,a,f12.3)",
                      rt::OutList("     alpha = ", an(1), "   beta = ", an(2), "  gamma = ", an(3)));
  // The computed values too wide for their fields (the volume and metrics
  // of a cell of long edges, the reciprocal ones of short edges) are
  // written by their exponent in their columns.
  rt::write_fitted(u, "(a,f12.4)",
                      rt::OutList("                        Direct Cell Volume = ", cell.volume));
  line("");
  line(" => Reciprocal cell parameters:");
  line("");
  // Short edges can overflow here: f12.6 leaves five digits before the point, so an orthogonal
  // edge of 0.00001, with a reciprocal of 100000, no longer fits.
  rt::write_fitted(u, "(a,f12.6,a,f12.6,a,f12.6)",
                      rt::OutList("         a*= ", rl(1), "      b*= ", rl(2), "      c*= ", rl(3)));
  rt::write_formatted(u, "(a,f12.3,a,f12.3,a,f12.3)",
                      rt::OutList("     alpha*= ", ra(1), "   beta*= ", ra(2), "  gamma*= ", ra(3)));
  rt::write_fitted(u, "(a,f12.8)",
                      rt::OutList("                    Reciprocal Cell Volume = ", cell.rvolume));
  line("");
  line(" => Direct and Reciprocal Metric Tensors:");
  line("");
  line("                   GD                                       GR");
  for (int i = 1; i <= 3; ++i)
    rt::write_fitted(u, "(3f12.4,a,3f12.6)",
                        rt::OutList(cell.GD(i, 1), cell.GD(i, 2), cell.GD(i, 3), "      ", cell.GR(i, 1), cell.GR(i, 2),
                                    cell.GR(i, 3)));
  line("");
  if (cell.frame_code[0] == 'A' || cell.frame_code[0] == 'a')
    line(" =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   ");
  else
    line(" =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z   ");
  line("");
  line("     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix");
  line("              Cr_Orth_cel                               Orth_Cr_cel  ");
  for (int i = 1; i <= 3; ++i)
    rt::write_fitted(u, "(3f12.4,a,3f12.6)",
                        rt::OutList(cell.Cr_Orth_cel(i, 1), cell.Cr_Orth_cel(i, 2), cell.Cr_Orth_cel(i, 3), "      ",
                                    cell.Orth_Cr_cel(i, 1), cell.Orth_Cr_cel(i, 2), cell.Orth_Cr_cel(i, 3)));
  line("");
  line("     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix");
  line("                BL_M                                      BL_Minv  ");
  for (int i = 1; i <= 3; ++i)
    rt::write_fitted(u, "(3f12.6,a,3f12.4)",
                        rt::OutList(cell.BL_M(i, 1), cell.BL_M(i, 2), cell.BL_M(i, 3), "      ", cell.BL_Minv(i, 1),
                                    cell.BL_Minv(i, 2), cell.BL_Minv(i, 3)));
}

}  // namespace klvr_crystal_metrics
