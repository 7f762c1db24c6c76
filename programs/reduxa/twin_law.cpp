/*
 * Turns the twin block of the input into one index matrix per domain and tells, for an
 * observation, which domains add to it. The path has a fixed order: read_twin_law fills the shared
 * record twin and checks its domains, prepare_twin_law reports it and replaces the input matrices
 * by the final ones, and twin_domain_indices then applies these to each observation. All three
 * work on the same twin, so one law is held at a time. A block that fails leaves read_flag false,
 * and prepare_twin_law then does nothing. When a domain gives no integral indices,
 * bisecting_angles serves a second test, on the measured angles.
 */
#include "programs/reduxa/twin_law.h"

#include <cmath>

#include "library/console_messages/console_messages.h"
#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/reflections/reflections_utilities.h"
#include "library/sxtal/sxtal_angles.h"
#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace reduxa_twin_law {

namespace {

using klvr_console_messages::error_box_console;
using klvr_math_3d::invert_sp;
using klvr_math_3d::mat3_mul;
using klvr_math_3d::mat3_transpose;
using klvr_math_3d::mat3_vec;

void put(int unit, std::string_view line) { rt::write_record(unit, line); }

// Nine reals by rows; false when they cannot be read from the text or one
// is no finite number (NaN, Inf, an overflow).
bool read_matrix(std::string_view text, Mat3f& m) {
  // The values go to a local array first, so m keeps its old content when the text is refused. "0
  // 1 0 1 0 0 0 0 -1" gives the rows (0,1,0), (1,0,0) and (0,0,-1).
  float v[9] = {};
  rt::InList items;
  for (float& x : v) items.add(&x);
  if (rt::list_read(text, items) != 0 || !rt::all_finite(items)) return false;
  m = Mat3f::rows(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  return true;
}

void write_matrix(int unit, const Mat3f& m) {
  for (int i = 1; i <= 3; ++i) put(unit, rt::fmt("(a,3f10.5)", "                   ", m(i, 1), m(i, 2), m(i, 3)));
}

// Prints P(n) on the left and its inverse on the right, so both must be formed before the call. n
// counts from 1, the arrays from 0.
void write_domain_lines(int unit, int n) {
  put(unit, rt::fmt("(a,i3)", " => Matrices for domain Number: ", n));
  const Mat3f& p = twin.direct[n - 1];
  const Mat3f& q = twin.inverse[n - 1];
  for (int i = 1; i <= 3; ++i)
    put(unit,
        rt::fmt("(a,3f10.5,a,3f10.5)", "         ", p(i, 1), p(i, 2), p(i, 3), "     ", q(i, 1), q(i, 2), q(i, 3)));
}

// Room for one more domain; the message when the law already holds 24.
bool room_for_domain(std::string_view item) {
  // Tested before the count is raised: with 23 domains the next one takes index 23, the last of
  // the arrays, and with 24 nothing is written.
  if (twin.domain_count < max_domains) return true;
  error_box_console(std::string(" => Too many domains in the TWIN law (at most 24), item: ") + std::string(item));
  return false;
}

// The reading loop goes on only for next; the other two values end it, and failed alone makes the
// block refused.
enum class Item_Read { next, end_of_block, failed };

// The line of the block (counted from its first) being read, and per
// domain the line that gave it and whether it was a rotation.
int32_t item_line = 0;
// Entries are valid only for domains given by a line. Domain 1 of a law of rotations has none, so
// its entry must not be read.
std::array<int32_t, max_domains> domain_line{};
std::array<bool, max_domains> domain_by_rotation{};

void note_domain(int n, bool rotation) {
  domain_line[static_cast<std::size_t>(n - 1)] = item_line;
  domain_by_rotation[static_cast<std::size_t>(n - 1)] = rotation;
}

// The rows of m as directions; false when one is zero.
bool row_directions(const Mat3f& m, Mat3f& d) {
  // The row (0,3,4) becomes (0,0.6,0.8). On a zero row the function leaves at once, with d filled
  // only up to the row before.
  for (int i = 1; i <= 3; ++i) {
    Vec3f u;
    if (!klvr_math_3d::unit_vector(Vec3f(m(i, 1), m(i, 2), m(i, 3)), u)) return false;
    for (int j = 1; j <= 3; ++j) d(i, j) = u(j);
  }
  return true;
}

// No matrix of its rows' lengths: a zero row, or rows in one plane (judged
// on the rows' directions, so that a law in any unit of length, however
// large or small, is judged alike).
bool singular(const Mat3f& m) {
  Mat3f d;
  // With directions, 0.001 times the identity has determinant 1 and passes, where its own
  // determinant of 1e-9 would fail. The negated comparison also counts a determinant that is not a
  // number as singular.
  return !row_directions(m, d) || !(std::fabs(klvr_math_3d::determ_a_r(d)) > 1.0e-6f);
}

// The domains of the block read whole, against its type: a law of
// matrices (types 1 to 3) takes each from a TWIN_mat line that is no
// singular matrix (for type 3 its rows are the directions of a, b and c,
// none zero and not in one plane); a law of rotations (type 4) takes a
// TWIN_rot line with an axis for each domain after the first. The first
// domain that fails is refused: its message, and its line and item.
bool domains_hold(int32_t& line, std::string& item) {
  // In a law of rotations domain 1 is the reference crystal and has no line of its own, so the
  // check starts at 2.
  const int first = twin.type == 4 ? 2 : 1;
  for (int n = first; n <= twin.domain_count; ++n) {
    const auto k = static_cast<std::size_t>(n - 1);
    // Set before the tests, so that on a return of false they already name the failing domain.
    // After a return of true they hold the last domain checked and mean nothing.
    line = domain_line[k];
    item = domain_by_rotation[k] ? "TWIN_rot" : "TWIN_mat";
    const std::string domain = rt::fmt("(i0)", n);
    const std::string type = "(TWIN_typ=" + rt::fmt("(i0)", twin.type) + ")";
    if (twin.type <= 3 && domain_by_rotation[k]) {
      error_box_console(" => A law of matrices " + type + " takes no rotation: domain " + domain +
                        " is given by TWIN_rot, where TWIN_mat is needed");
      return false;
    }
    if (twin.type == 4 && !domain_by_rotation[k]) {
      error_box_console(" => A law of rotations " + type + " takes no matrix: domain " + domain +
                        " is given by TWIN_mat, where TWIN_rot is needed");
      return false;
    }
    // Comes after the test for rotations, because a domain given by TWIN_rot never had its direct
    // matrix read.
    if (twin.type <= 3 && singular(twin.direct[k])) {
      error_box_console(twin.type == 3 ? " => The directions of a, b and c of domain " + domain +
                                             " are zero or in one plane " + type
                                       : " => The matrix of domain " + domain + " is singular " + type);
      return false;
    }
    Vec3f direction;
    // Only the success of the scaling matters here; the direction itself is not kept.
    if (twin.type == 4 && !klvr_math_3d::unit_vector(twin.axis[k], direction)) {
      error_box_console(" => The rotation axis of domain " + domain + " is zero " + type);
      return false;
    }
  }
  return true;
}

// One line of the block applied to the record.
Item_Read read_twin_item(const std::string& line) {
  // Fixed columns: the keyword fills 1 to 8, its value starts at 9, and the match is
  // case-sensitive. "TWIN_typ 4" gives the item "TWIN_typ" and the value " 4". The item is a view
  // into line, so it lives no longer than line.
  const std::string_view item = rt::sub(line, 1, 8);
  const std::string value(rt::sub(line, 9, 132));
  // Writes the message and returns failed, so a branch can report and leave in one statement.
  const auto unreadable = [item] {
    error_box_console(" => Error reading the TWIN law file, item: " + std::string(item));
    return Item_Read::failed;
  };
  if (item == "TWIN_nam") {
    rt::assign(twin.name, rt::sub(line, 9, 88));
  } else if (item == "TWIN_typ") {
    int32_t t = 0;
    if (rt::list_read(value, rt::InList(&t)) != 0) return unreadable();
    if (t < 1 || t > 4) {
      error_box_console(" => Illegal TWIN_typ: It should be 1,2 or 3!");
      return Item_Read::failed;
    }
    twin.type = t;
    // Counts the reference domain, so the first TWIN_rot becomes domain 2. This line must come
    // before the rotations: it sets the count back to 1, and domains given earlier would be
    // overwritten.
    if (t == 4) twin.domain_count = 1;
  } else if (item == "TWIN_trf") {
    twin.trf_given = true;
    if (!read_matrix(value, twin.trf)) return unreadable();
  } else if (item == "TWIN_rot") {
    if (!room_for_domain(item)) return Item_Read::failed;
    // The count is raised before the values are read. If reading fails the count stays raised,
    // which does no harm as the whole block is then refused.
    const int n = ++twin.domain_count;
    note_domain(n, true);
    float u = 0, v = 0, w = 0, ang = 0;
    const rt::InList items(&u, &v, &w, &ang);
    if (rt::list_read(value, items) != 0 || !rt::all_finite(items)) return unreadable();
    twin.axis[n - 1] = Vec3f(u, v, w);
    twin.angle[n - 1] = ang;
    // The matrix is built at once from the axis as typed; a zero axis is refused later, in
    // domains_hold.
    twin.rotation[n - 1] = klvr_crystal_metrics::rot_matrix(twin.axis[n - 1], ang);
  } else if (item == "TWIN_mat") {
    if (!room_for_domain(item)) return Item_Read::failed;
    const int n = ++twin.domain_count;
    note_domain(n, false);
    // Held as typed for now. For types 2 and 3 prepare_twin_law overwrites it with the final
    // matrix.
    if (!read_matrix(value, twin.direct[n - 1])) return unreadable();
  } else if (item == "TWIN_ubm") {
    twin.ub_given = true;
    if (!read_matrix(value, twin.ub)) return unreadable();
  } else if (item == "TWIN_mac") {
    rt::assign(twin.diffractometer, rt::sub(line, 9, 14));
  } else if (item == "TWIN_spg") {
    twin.spg_given = true;
    twin.spg_symbol = rt::trim(rt::adjustl(value));
  } else if (item == "TWIN_end") {
    return Item_Read::end_of_block;
  }
  // An unknown keyword or a blank line ends here too and is passed over without a message.
  return Item_Read::next;
}

}  // namespace

// Only the count and the flag are reset. The type, the UB and transformation matrices and their
// flags keep what an earlier block gave unless this one gives them again.
void read_twin_law(int unit, int32_t* lines_read, std::string* failed_item) {
  twin.domain_count = 0;
  twin.read_flag = false;
  int32_t lines = 0;
  std::string raw;
  Item_Read state = Item_Read::next;
  std::string item;
  // The state is tested before the read, so no record after TWIN_end is taken and the caller goes
  // on from the next line.
  while (state == Item_Read::next && rt::read_record(unit, raw) == 0) {
    ++lines;
    klvr_string_utilities::blank_tabs(raw);
    // Padding to 132 characters makes line[0] and the fixed columns valid for an empty record too.
    // The shift to the left lets keywords be indented.
    const std::string line = rt::adjustl(rt::ftext(132, raw));
    if (line[0] == '!' || line[0] == '#') continue;
    item = rt::sub(line, 1, 8);
    // Must be set before the call, since note_domain copies it for the domain on this line.
    // Comments and blanks are counted: a TWIN_mat after two comment lines has number 3 or more.
    item_line = lines;
    state = read_twin_item(line);
  }
  // A block read to its end holds the domains its type needs, or is
  // refused at the line of the first that fails.
  int32_t failed_line = 0;
  std::string failed_domain_item;
  // This runs only now because TWIN_typ may follow the matrices, so their type is not known while
  // they are read. With no type given (0) the check is skipped.
  if (state != Item_Read::failed && twin.type >= 1 && twin.type <= 4 &&
      !domains_hold(failed_line, failed_domain_item)) {
    state = Item_Read::failed;
    lines = failed_line;
    item = failed_domain_item;
  }
  twin.read_flag = state != Item_Read::failed;
  if (lines_read) *lines_read = lines;
  if (failed_item) *failed_item = twin.read_flag ? std::string() : item;
}

// Call it once for each block read. It changes twin in place, so a second call would multiply UB
// by the transformation again and, for type 3, take final matrices for directions.
void prepare_twin_law(int unit, const klvr_crystal_metrics::Cell_Type* cell) {
  if (!twin.read_flag) return;
  put(unit, "");
  put(unit, "    INFORMATION GIVEN IN THE TWIN-LAW COMMANDS");
  put(unit, "    ------------------------------------------");
  put(unit, "");
  put(unit, " => Name of the twin-law: " + std::string(rt::trim(twin.name)));
  static const char* const type1[] = {" => Type of the twin-law:  TWIN_typ=1 ",
                                      "         The domains contributing to an observation have indices      ",
                                      "         obtained from the input (h,k,l) by multiplying the vector    ",
                                      "         (hkl) by the matrix P, so (hkl)n = P (hkl) {n=1, ndomains}   ",
                                      "         The domains contributing to each observation are those that  ",
                                      "         give integer indices (hkl)n after applying the matrix P.     ",
                                      "         The new indices are (hkl)n.                                  "};
  static const char* const type2[] = {" => Type of the twin-law:  TWIN_typ=2 ",
                                      "         The input indices are given w.r.t. the super-lattice. It is   ",
                                      "         supposed that a sub-lattice exist and the orientation of the  ",
                                      "         superlattice could have different orientational domains.      ",
                                      "         Each domain is entered as a matrix relating the superlattice  ",
                                      "         direct cell to the parent sub-lattice.                        "};
  static const char* const type3[] = {" => Type of the twin-law:  TWIN_typ=3 ",
                                      "         The input indices correspond to the first domain. The orientation ",
                                      "         of the first domain with respect to a cartesian frame is given    ",
                                      "         by the user as well as for the other domains.                     ",
                                      "         Each domain is given by the orientation in the Cartesian frame    ",
                                      "         of each cell parameter a, b, c. Only the direction is needed.      "};
  static const char* const type4[] = {
      " => Type of the twin-law:  TWIN_typ=4 ",
      "         The input indices correspond to the first domain. The orientation       ",
      "         of the n-domain (n/=1) is obtained by a rotation matrix for which       ",
      "         only the direction in the Busing-Levy cartesian frame attached to the   ",
      "         crystal and the value of the angle are given. The program calculates    ",
      "         the Cartesian vectors  z1(n)= U R(n) B h for h indices corresponding to ",
      "         all equivalent reflections plus those that have a close value of        ",
      "         d-spacing. If |z1(n)-z1(1)| < delta the corresponding indices may       ",
      "         contribute to the total intensity.                                      ",
      "          "};
  switch (twin.type) {
    case 1:
      for (const char* l : type1) put(unit, l);
      break;
    case 2:
      for (const char* l : type2) put(unit, l);
      break;
    case 3:
      for (const char* l : type3) put(unit, l);
      break;
    case 4:
      for (const char* l : type4) put(unit, l);
      break;
    default: break;
  }
  // A setting of the library, not of this call: it is not put back on return.
  klvr_math_3d::set_eps(0.001f);
  put(unit, rt::fmt("(a,f6.3)", " => Epsilon for real/integer comparisons set to: ", 0.001f));
  put(unit, rt::fmt("(a,i3)", " => Number of matrices describing the twin-law: ", twin.domain_count));
  if (twin.type == 4) {
    // Starts at 2, as domain 1 has no axis or angle to print.
    for (int n = 2; n <= twin.domain_count; ++n) {
      put(unit, "");
      put(unit, rt::fmt("(a,i3)", " => Input axis and angle for domain Number: ", n));
      const Vec3f& a = twin.axis[n - 1];
      put(unit, rt::fmt("(a,3f10.5,a,f10.5)", "            [uvw]=[", a(1), a(2), a(3), "]   ang=", twin.angle[n - 1]));
      put(unit, "    Rotation matrix: ");
      write_matrix(unit, twin.rotation[n - 1]);
    }
  } else {
    for (int n = 1; n <= twin.domain_count; ++n) {
      put(unit, rt::fmt("(a,i3)", " => Input matrix for domain Number: ", n));
      write_matrix(unit, twin.direct[n - 1]);
    }
  }
  if (twin.ub_given) {
    put(unit, "");
    put(unit, "");
    put(unit, " => Input UB-Matrix:   ");
    write_matrix(unit, twin.ub);
    if (twin.trf_given) {
      put(unit, " => Transformation Matrix:   ");
      write_matrix(unit, twin.trf);
      // The transformation stands on the right, so it acts on the indices first and UB then acts
      // on the result. Without a UB matrix it is not used here.
      twin.ub = mat3_mul(twin.ub, twin.trf);
      put(unit, " => Transformed UB-Matrix:   ");
      write_matrix(unit, twin.ub);
    }
    // Taken after the transformation, so that it is the inverse of the UB matrix kept in twin.
    twin.ub_inverse = invert_sp(twin.ub);
    put(unit, " => Inverse of UB-Matrix:   ");
    write_matrix(unit, twin.ub_inverse);
  }
  const char* final_head = " => Final direct and inverse matrices acting on (hkl): ";
  switch (twin.type) {
    case 1:
      put(unit, final_head);
      for (int n = 1; n <= twin.domain_count; ++n) {
        // Type 1 matrices already act on (hkl), so they are kept as typed and only the inverse is
        // formed.
        twin.inverse[n - 1] = invert_sp(twin.direct[n - 1]);
        write_domain_lines(unit, n);
      }
      break;
    case 2: {
      // With no domain read there is no first matrix to invert, so only the heading is written.
      if (twin.domain_count < 1) {
        put(unit, final_head);
        break;
      }
      // Taken before the loop, whose first pass overwrites direct[0]. Each domain becomes P(n) =
      // M(n) M(1)^-1, so P(1) is the identity. With M(1) = diag(2,1,1) and M(2) = diag(1,2,1),
      // P(2) is diag(0.5,2,1).
      const Mat3f m1i = invert_sp(twin.direct[0]);
      put(unit, final_head);
      for (int n = 1; n <= twin.domain_count; ++n) {
        twin.direct[n - 1] = mat3_mul(twin.direct[n - 1], m1i);
        twin.inverse[n - 1] = invert_sp(twin.direct[n - 1]);
        write_domain_lines(unit, n);
      }
      break;
    }
    case 3: {
      if (cell == nullptr) {
        error_box_console(" => Error: fow TWIN_typ=3, cell must be given!");
        return;
      }
      put(unit, final_head);
      Mat3f x;
      for (int n = 1; n <= twin.domain_count; ++n) {
        // The directions of a, b and c (rows none zero: the block was
        // refused otherwise), each times its cell length.
        Mat3f a;
        // The result can be ignored only because domains_hold refused zero rows when the block was
        // read.
        row_directions(twin.direct[n - 1], a);
        for (int i = 1; i <= 3; ++i)
          for (int j = 1; j <= 3; ++j) a(i, j) *= cell->lengths(i);
        // Formed from the first domain alone and reused for the others, which refers every domain
        // to the indices of domain 1. It must be made before direct[0] is overwritten below.
        if (n == 1) x = mat3_mul(mat3_transpose(a), cell->GR);
        const Mat3f y = mat3_mul(invert_sp(a), cell->GD);
        // Written out, P(n) = GD^T A(n)^-T A(1)^T GR, with A(n) the scaled rows of domain n. For n
        // = 1 the two A factors cancel, so the orientation of the first domain drops out.
        twin.direct[n - 1] = mat3_mul(mat3_transpose(y), x);
        twin.inverse[n - 1] = invert_sp(twin.direct[n - 1]);
        write_domain_lines(unit, n);
      }
      break;
    }
    case 4:
      // Rotation domains: the report lists the rotations only. Domain n, turned
      // by R(n) in the Busing-Levy frame of the crystal, has its reflection
      // h(n) at the observed vector B h when R(n) B h(n) = B h, so its
      // matrix is P(n) = B^-1 R(n)^T B. Without a cell there is no B, and
      // domains 2 and up never contribute.
      if (cell == nullptr) {
        error_box_console(" => Error: for TWIN_typ=4 the cell must be given: only domain 1 contributes!");
        return;
      }
      // The reference domain has no input line, so its matrices are set here.
      twin.direct[0] = twin.inverse[0] = Mat3f::identity();
      for (int n = 2; n <= twin.domain_count; ++n) {
        // For a cubic cell B is a multiple of the identity and cancels, so a half turn about z
        // gives P = diag(-1,-1,1) and takes (1,2,3) to (-1,-2,3).
        twin.direct[n - 1] = mat3_mul(mat3_mul(cell->BL_Minv, mat3_transpose(twin.rotation[n - 1])), cell->BL_M);
        twin.inverse[n - 1] = invert_sp(twin.direct[n - 1]);
      }
      break;
    default: break;
  }
}

// Finds the angles from the vector z = UB h: its length gives theta, its direction chi and phi.
// The wavelength must be in the unit whose inverse UB uses.
void bisecting_angles(const Mat3f& ub, const Vec3f& h, float wavelength, int32_t setting, float& two_theta,
                      float& theta, float& chi, float& phi) {
  using namespace klvr_math_general;
  // Zeroed first, so that both early returns below give four zeros.
  two_theta = theta = chi = phi = 0.0f;
  const Vec3f z = mat3_vec(ub, h);
  const float d = std::sqrt(z(1) * z(1) + z(2) * z(2) + z(3) * z(3));
  // A vector this short has no usable direction, and the division below would be by nearly zero.
  if (d < 0.00001f) return;
  const Vec3f u(z(1) / d, z(2) / d, z(3) / d);
  // This is sin(theta). A wavelength of 1 and a length of 1 give 0.5, so theta is 30 and 2-theta
  // 60 degrees. Above 1 there is no such angle, and the reflection cannot be measured at this
  // wavelength.
  const float s = wavelength * d / 2.0f;
  if (s > 1.0f) {
    error_box_console(" => Reciprocal vector outside resolution sphere!");
    return;
  }
  theta = asind_sp(s);
  two_theta = 2.0f * theta;
  rtan_sp(u(2), u(1), phi, "deg");
  // The second argument is a length and never negative, so chi lies between -90 and 90 degrees
  // before the second setting is applied.
  rtan_sp(u(3), std::hypot(u(1), u(2)), chi, "deg");
  // Reaches the same direction from the other side: chi 30 and phi 20 become 150 and 200, and phi
  // is then folded to -160.
  if (setting == 2) {
    chi = 180.0f - chi;
    phi = phi + 180.0f;
  }
  if (phi > 180.0f) phi -= 360.0f;
  if (phi < -180.0f) phi += 360.0f;
  if (chi > 180.0f) chi -= 360.0f;
  if (chi < -180.0f) chi += 360.0f;
  // Keeps chi from jumping near 180 degrees, so it ends between -160 and 200: in setting 2 a chi
  // of -10 becomes 190, is folded to -170 and comes back to 190.
  if (chi >= -180.0f && chi < -160.0f) chi += 360.0f;
}

// Needs the matrices left by prepare_twin_law. A domain counts when its indices are integral or,
// failing that, when its nearest reflection would be measured at nearly the same angles.
void twin_domain_indices(const Vec3f& h, std::array<Vec3f, max_domains>& domain_hkl,
                         std::array<int32_t, max_domains>& contribution, std::optional<std::array<float, 4>> angles,
                         const klvr_crystallographic_symmetry::Spg_Type* domain_group) {
  using klvr_math_general::zbelongv;
  // Clears all 24 entries, also those past the last domain. The array domain_hkl is not cleared,
  // so a domain skipped below keeps what the caller passed.
  contribution.fill(0);
  if (twin.type == 1) {
    // Here domain 1 is tested like the others, because its matrix too comes from the input and
    // need not be the identity.
    for (int n = 1; n <= twin.domain_count; ++n) {
      domain_hkl[n - 1] = mat3_vec(twin.direct[n - 1], h);
      if (zbelongv(domain_hkl[n - 1])) contribution[n - 1] = 1;
    }
  } else if (twin.type >= 2 && twin.type <= 4) {
    // For these types the input indices belong to domain 1, so it contributes with no test and its
    // matrix is not applied.
    domain_hkl[0] = h;
    contribution[0] = 1;
    for (int n = twin.domain_count; n >= 2; --n) {
      // A rotation domain whose matrix could not be formed (no cell) does not
      // contribute; its zero matrix would give the integral indices 0 0 0.
      if (twin.type == 4 && twin.direct[n - 1] == Mat3f{}) continue;
      // With P = diag(0.5,2,1), (2,0,0) gives (1,0,0) and contributes, while (1,0,0) gives
      // (0.5,0,0) and goes on to the angle test.
      domain_hkl[n - 1] = mat3_vec(twin.direct[n - 1], h);
      if (zbelongv(domain_hkl[n - 1])) {
        contribution[n - 1] = 1;
        continue;
      }
      Vec3f r;
      // The nearest reflection of domain n is taken back to the indices of domain 1. With P =
      // diag(0.99,1,1), (2,0,0) gives 1.98, rounded to 2, and hp is about (2.02,0,0), to be
      // compared with the measured position.
      for (int i = 1; i <= 3; ++i) r(i) = std::round(domain_hkl[n - 1](i));
      const Vec3f hp = mat3_vec(twin.inverse[n - 1], r);
      // Without a UB matrix or measured angles there is nothing to compare, and the domain stays
      // at 0.
      if (twin.ub_given && angles.has_value()) {
        float tt = 0, th = 0, chi = 0, phi = 0;
        // The wavelength is not part of the twin block, so it must be put into twin before this
        // call.
        bisecting_angles(twin.ub, hp, twin.wavelength, 1, tt, th, chi, phi);
        const auto& a = *angles;
        // Omega is compared with theta because the two are equal in the bisecting position. All
        // four must agree: at a tolerance of 0.5 a difference of 0.4 passes and 0.5 does not.
        if (std::abs(a[0] - tt) < twin.tolerance && std::abs(a[1] - th) < twin.tolerance &&
            std::abs(a[2] - chi) < twin.tolerance && std::abs(a[3] - phi) < twin.tolerance)
          contribution[n - 1] = 1;
      }
    }
  }
  // Done last, so that an absence replaces both 0 and 1. The group tested is that of the domains,
  // on each domain's own indices.
  if (domain_group != nullptr) {
    for (int n = 1; n <= twin.domain_count; ++n)
      if (klvr_reflections_utilities::hkl_absentr(domain_hkl[n - 1], *domain_group)) contribution[n - 1] = -1;
  }
}

Vec3f z1_normal_beam(float wavelength, float gamma, float omega, float nu) {
  using namespace klvr_math_general;
  Vec3f z4;
  klvr_sxtal_angles::q_from_detector(wavelength, gamma, nu, z4);
  const float c = cosd_sp(omega), s = sind_sp(omega);
  // Turns the detector vector about z by omega and leaves its third component alone: at omega 90,
  // (1,0,0.2) becomes (0,1,0.2).
  return Vec3f(c * z4(1) - s * z4(2), s * z4(1) + c * z4(2), z4(3));
}

}  // namespace reduxa_twin_law
