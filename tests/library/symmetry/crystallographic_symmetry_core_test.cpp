// Records, operator arithmetic, operator texts and lattice symbols, the
// fixed-list decoder, the Hermann-Mauguin symbol check, crystal systems and
// lattice types of the symmetry module.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"

namespace cs = klvr_crystallographic_symmetry;
using cs::Mat3f;
using cs::Mat3i;
using cs::Symop_Type;
using cs::Vec3f;

namespace {

// The module message is padded with blanks to a fixed length. Just the trailing blanks go, which
// is why many expected texts in this file begin with a blank.
std::string msg() { return std::string(rt::trim(cs::symm_error_message)); }

// Reports an unreadable text but still returns the operator, so one faulty text does not end the
// test.
Symop_Type op_of(const std::string& text) {
  Symop_Type op;
  cs::read_xsym(text, 1, op.rotation, op.translation);
  EXPECT_FALSE(cs::symm_error) << text << ": " << msg();
  return op;
}

// A group record holding the given complete operator list.
cs::Spg_Type group_of(const std::vector<std::string>& ops, char letter, int centring_count) {
  // Sets just the operators, their texts, the multiplicity, the lattice letter and the centring
  // count; other fields keep their default values. The list must fit the operator array of the
  // record.
  cs::Spg_Type g;
  for (std::size_t k = 0; k < ops.size(); ++k) {
    g.operators[k] = op_of(ops[k]);
    g.operator_symbols[k] = ops[k];
  }
  g.multiplicity = static_cast<int>(ops.size());
  g.lattice_letter = std::string(1, letter);
  g.centring_count = centring_count;
  return g;
}

// All operators of the listed ones combined with the centring vectors.
std::vector<std::string> with_centring(const std::vector<std::string>& ops, const std::vector<std::string>& adds) {
  // The given operators come first, followed by one full block for each added vector: 4 operators
  // with 3 vectors give 16 texts.
  std::vector<std::string> out = ops;
  for (const std::string& a : adds)
    for (const std::string& o : ops) {
      // o is "u,v,w": add a to each component
      std::string r;
      std::size_t p = 0, q = 0;
      std::size_t ap = 0;
      for (int k = 0; k < 3; ++k) {
        // For the third component find returns npos and substr runs to the end of the text. The
        // positions computed after that pass are not used again.
        q = o.find(',', p);
        const std::size_t aq = a.find(',', ap);
        r += o.substr(p, q == std::string::npos ? std::string::npos : q - p);
        const std::string t = a.substr(ap, aq == std::string::npos ? std::string::npos : aq - ap);
        // A zero component adds nothing, so the text stays short: "-x,-y,z" with "1/2,0,1/2"
        // becomes "-x+1/2,-y,z+1/2".
        if (t != "0") r += "+" + t;
        if (k < 2) r += ",";
        p = q + 1;
        ap = aq + 1;
      }
      out.push_back(r);
    }
  return out;
}

// The start values are not valid results. A test that expects 0, as for a failed system or
// lattice, thereby proves that the call really wrote it.
struct FixResult {
  int system = -9, centre = -9, lattice = -9;
  std::string symbol = "??";
  Vec3f origin{9.0f, 9.0f, 9.0f};
  std::string letter = "?";
};

// Reads the texts into parallel arrays and classifies them in one call. The module's error flag
// and current lattice are left as that call set them, and the tests examine them afterwards.
FixResult run_fix(const std::vector<std::string>& texts) {
  std::vector<Mat3i> rot(texts.size());
  std::vector<Vec3f> tr(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    cs::read_xsym(texts[k], 1, rot[k], tr[k]);
    EXPECT_FALSE(cs::symm_error) << texts[k];
  }
  FixResult r;
  const int n = static_cast<int>(texts.size());
  cs::get_so_from_fix(r.system, r.centre, r.lattice, n, rt::View1<const Mat3i>(rot.data(), n),
                      rt::View1<const Vec3f>(tr.data(), n), r.symbol, r.origin, r.letter);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Records and module state
// ---------------------------------------------------------------------------

TEST(CrystSymCoreRecords, NeverBuiltRecord) {
  const cs::Spg_Type g;
  EXPECT_EQ(g.number, 0);
  EXPECT_EQ(g.hm_symbol.view(), rt::ftext(20, "unknown"));
  EXPECT_EQ(g.hall_symbol.view(), rt::ftext(16, "unknown"));
  EXPECT_EQ(g.crystal_system.view(), rt::ftext(12, "unknown"));
  EXPECT_EQ(g.laue_class.view(), "?    ");
  EXPECT_EQ(g.lattice_symbol.view(), "? ");
  EXPECT_EQ(g.centre_code, -1);
  EXPECT_EQ(g.multiplicity, 0);
  EXPECT_EQ(g.centring_count, 0);
  // Index 191 is the last of 192 entries, so the default text is shown to reach the end of the
  // array.
  EXPECT_EQ(g.operator_symbols[191].view(), rt::ftext(40, "?"));
  for (const auto& op : g.operators) {
    EXPECT_EQ(op.rotation, Mat3i());
    EXPECT_EQ(op.translation, Vec3f());
  }
  EXPECT_EQ(g.wyckoff.orbit_count, 0);
  EXPECT_EQ(g.asym_unit[0], Vec3f(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(g.asym_unit[1], Vec3f(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(cs::symm_error_message.size(), 150u);
}

TEST(CrystSymCoreRecords, HexagonalSettingIsTheSameVariable) {
  // Each name is written once and read through the other, which shows that the sharing works in
  // both directions.
  cs::current_hexagonal = true;
  EXPECT_TRUE(cs::hexagonal_setting);
  cs::hexagonal_setting = false;
  EXPECT_FALSE(cs::current_hexagonal);
}

// ---------------------------------------------------------------------------
// read_xsym
// ---------------------------------------------------------------------------

TEST(CrystSymCoreReadXsym, ReadsRotationAndTranslation) {
  Mat3i r;
  Vec3f t;
  cs::read_xsym("x,y,z", 1, r, t);
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(r, Mat3i::identity());
  EXPECT_EQ(t, Vec3f(0.0f, 0.0f, 0.0f));

  // Each component gives one row of the matrix: "-y" is (0, -1, 0) and "x-y" is (1, -1, 0).
  cs::read_xsym("-y,x-y,z+1/3", 1, r, t);
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(r, Mat3i::rows(0, -1, 0, 1, -1, 0, 0, 0, 1));
  EXPECT_EQ(t(3), 1.0f / 3.0f);

  cs::read_xsym("x, y, z+0.5", 1, r, t);
  EXPECT_EQ(t(3), 0.5f);
  // A digit directly before a letter is its coefficient and not a translation.
  cs::read_xsym("2x,y,z", 1, r, t);
  EXPECT_EQ(r(1, 1), 2);
  cs::read_xsym("x,y,z-1/2", 1, r, t);
  EXPECT_EQ(t(3), -0.5f);

  // The translation may stand before or after the letters.
  Mat3i r2;
  Vec3f t2;
  cs::read_xsym("-x+1/2,y,-z", 1, r, t);
  cs::read_xsym("1/2-x,y,-z", 1, r2, t2);
  EXPECT_EQ(r, r2);
  EXPECT_EQ(t, t2);
  EXPECT_EQ(t(1), 0.5f);

  // "*" separates like ","; reading starts at the given position.
  cs::read_xsym("op: -x*-y*z", 5, r, t);
  EXPECT_FALSE(cs::symm_error) << msg();
  EXPECT_EQ(r, Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, 1));

  // Without a translation argument only the rotation is read.
  cs::read_xsym("y,-x,z+1/4", 1, r);
  // The +1/4 in the text does no harm and is dropped.
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(r, Mat3i::rows(0, 1, 0, -1, 0, 0, 0, 0, 1));
}

TEST(CrystSymCoreReadXsym, ReadsDenominatorsOfSeveralDigits) {
  struct Case {
    const char* text;
    float expected;
  } cases[] = {
      {"x,y,z+1/12", 1.0f / 12.0f},   {"x,y,z+5/24", 5.0f / 24.0f}, {"x,y,z-7/12", -7.0f / 12.0f},
      {"x,y,11/12+z", 11.0f / 12.0f}, {"x,y,z+3/4", 0.75f},
  };
  for (const Case& c : cases) {
    Mat3i r;
    Vec3f t;
    cs::read_xsym(c.text, 1, r, t);
    EXPECT_FALSE(cs::symm_error) << c.text;
    // The comparison is exact, so the reader has to reach the same float as the quotient written
    // in the table.
    EXPECT_EQ(t(3), c.expected) << c.text;
  }
  Mat3i r;
  Vec3f t;
  // A zero denominator has to end as an error, not as an infinite translation.
  cs::read_xsym("x,y,z+1/0", 1, r, t);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(msg(), " Zero denominator in operator string");
}

TEST(CrystSymCoreReadXsym, Failures) {
  struct Case {
    const char* text;
    bool check_det;
    const char* message;  // empty: success
  } cases[] = {
      {"x,,z", true, " Blank operator field"},
      {"x,y,", true, " Blank operator field"},
      {"x,y", true, " The above operator is wrong: x,y"},
      {"x,y", false, ""},
      {"x,y,q", true, " Invalid character... q in operator string"},
      {"x,0,z", true, " The above operator is wrong: x,0,z"},
      {"x,0,z", false, ""},
  };
  // An empty expected message stands for success, so flag and text are checked together and cannot
  // disagree.
  for (const Case& c : cases) {
    Mat3i r;
    Vec3f t;
    // Without the determinant check, singular rotations such as that of "x,0,z" are accepted; with
    // it they are refused.
    cs::read_xsym(c.text, 1, r, t, c.check_det);
    EXPECT_EQ(cs::symm_error, c.message[0] != '\0') << c.text;
    EXPECT_EQ(msg(), c.message) << c.text;
  }
  // A missing third component repeats the second one.
  Mat3i r;
  // nullopt fills the place of the translation so that the determinant check can be switched off
  // without asking for one.
  cs::read_xsym("x,y", 1, r, std::nullopt, false);
  EXPECT_EQ(r, Mat3i::rows(1, 0, 0, 0, 1, 0, 0, 1, 0));
  cs::read_xsym("x,0,z", 1, r, std::nullopt, false);
  EXPECT_EQ(r, Mat3i::rows(1, 0, 0, 0, 0, 0, 0, 0, 1));
  // Nothing after the third component is read; the message holds the whole
  // text, cut to the message length.
  const std::string long_text = "x,0,z," + std::string(200, 'q');
  // The 200 letters q would be invalid characters if they were read. The error here comes from the
  // zero determinant of "x,0,z" instead.
  cs::read_xsym(long_text, 1, r);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(cs::symm_error_message, (" The above operator is wrong: " + long_text).substr(0, 150));
  // The next call clears the error state.
  cs::read_xsym("x,y,z", 1, r);
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(cs::symm_error_message, rt::blank_error_message());
}

// ---------------------------------------------------------------------------
// latsym
// ---------------------------------------------------------------------------

TEST(CrystSymCoreLatsym, ConventionalLetters) {
  // The leading sign is skipped. The count of 1 is the zero vector, which is part of each lattice.
  cs::latsym("-P");
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(cs::current_lattice_letter, "P");
  EXPECT_EQ(cs::current_lattice_code, 1);
  EXPECT_EQ(cs::current_lattice_count, 1);
  EXPECT_EQ(cs::current_lattice_vectors[0], Vec3f(0.0f, 0.0f, 0.0f));

  // A lower-case letter is accepted and stored in upper case.
  cs::latsym("r");
  EXPECT_EQ(cs::current_lattice_letter, "R");
  EXPECT_EQ(cs::current_lattice_code, 6);
  EXPECT_EQ(cs::current_lattice_count, 3);
  EXPECT_EQ(cs::current_lattice_vectors[1], Vec3f(2.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f));
  EXPECT_EQ(cs::current_lattice_vectors[2], Vec3f(1.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f));

  // Leading blanks and the sign are passed over, and what follows the letter is ignored, so a
  // whole group symbol can be given.
  cs::latsym("  -F 4 2 3");
  EXPECT_EQ(cs::current_lattice_code, 7);
  EXPECT_EQ(cs::current_lattice_count, 4);
  EXPECT_EQ(cs::current_lattice_vectors[1], Vec3f(0.5f, 0.5f, 0.0f));
  EXPECT_EQ(cs::current_lattice_vectors[2], Vec3f(0.5f, 0.0f, 0.5f));
  EXPECT_EQ(cs::current_lattice_vectors[3], Vec3f(0.0f, 0.5f, 0.5f));
  // Vectors of an earlier, larger lattice do not linger.
  cs::latsym("I");
  EXPECT_EQ(cs::current_lattice_count, 2);
  EXPECT_EQ(cs::current_lattice_vectors[1], Vec3f(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(cs::current_lattice_vectors[2], Vec3f());

  // A text without a letter takes the letter of the previous call.
  cs::latsym("C");
  // The letter lives in module state, so the result of this call depends on the one before it.
  cs::latsym(" - ");
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(cs::current_lattice_letter, "C");
  EXPECT_EQ(cs::current_lattice_code, 4);
}

TEST(CrystSymCoreLatsym, UnconventionalAndWrongLetters) {
  std::array<Vec3f, 20> v{};
  // The vectors differ in x, from 0.05 up to 1.0, so a stored vector can be traced to its place in
  // the input.
  for (int k = 0; k < 20; ++k) v[static_cast<std::size_t>(k)] = Vec3f(0.05f * static_cast<float>(k + 1), 0.0f, 0.0f);
  // Eleven vectors and the zero vector fill the twelve places exactly; input vector 10 therefore
  // lands at index 11.
  cs::latsym("Z", 11, rt::View1<const Vec3f>(v.data(), 20));
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(cs::current_lattice_code, 8);
  EXPECT_EQ(cs::current_lattice_count, 12);
  EXPECT_EQ(cs::current_lattice_vectors[11], v[10]);
  // More vectors than fit are cut off without an error, and the count stays at 12.
  cs::latsym("Z", 20, rt::View1<const Vec3f>(v.data(), 20));
  EXPECT_EQ(cs::current_lattice_count, 12);
  // Two vectors and the zero vector make 3. Index 3 must be cleared, since the previous call had
  // filled it.
  cs::latsym("Z", 2, rt::View1<const Vec3f>(v.data(), 20));
  EXPECT_EQ(cs::current_lattice_count, 3);
  EXPECT_EQ(cs::current_lattice_vectors[3], Vec3f());

  // Z has no vectors of its own, so without given ones the lattice falls back to the zero vector
  // and an error is set.
  cs::latsym("Z");
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(msg(), "Unconventional Lattice Symbol Z needs centring vectors");
  EXPECT_EQ(cs::current_lattice_count, 1);

  // This call sets code 2. The wrong letter Q then changes letter and count but leaves the code,
  // so after an error the code may belong to another lattice.
  cs::latsym("A");
  cs::latsym("Q");
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(msg(), "Wrong Lattice Symbol Q");
  EXPECT_EQ(cs::current_lattice_count, 1);
  EXPECT_EQ(cs::current_lattice_code, 2);  // kept from the call before
  EXPECT_EQ(cs::current_lattice_letter, "Q");
  cs::latsym("P");
  EXPECT_FALSE(cs::symm_error);
}

// ---------------------------------------------------------------------------
// get_symsymbr
// ---------------------------------------------------------------------------

TEST(CrystSymCoreSymsymbr, Texts) {
  // The matrix holds floats because the texts may carry fractional coefficients, such as y/2 or
  // 11x/12.
  struct Case {
    Mat3f m;
    Vec3f t;
    const char* text;
  } cases[] = {
      {Mat3f::rows(1, 0, 0, 0, 0, 0, 0, 0, 1), Vec3f(0, 0, 0), "x,0,z"},
      {Mat3f::identity(), Vec3f(0.5f, 0, 0.5f), "x+1/2,y,z+1/2"},
      {Mat3f(), Vec3f(0, 0, 0.5f), "0,0,1/2"},
      {Mat3f::rows(-1, 0, 0, 0, 1, 0, 0, 0, -1), Vec3f(0.5f, 0, 0.5f), "-x+1/2,y,-z+1/2"},
      {Mat3f::rows(1, 0, 0, 2, 0, 0, 0, 0, 1), Vec3f(0, 0, 0), "x,2x,z"},
      {Mat3f::rows(1, -1, 0, -1, 1, 0, 0, 0, -1), Vec3f(0, 0, -0.25f), "x-y,-x+y,-z-1/4"},
      {Mat3f::rows(0.5f, 0, 0, 0, -1.0f / 3.0f, 0, 0, 0, 2.0f / 3.0f), Vec3f(0, 0, 0), "x/2,-y/3,2z/3"},
      {Mat3f::rows(1, 0.5f, 0, 0, 1, 0, 0, 0, 1), Vec3f(0, 0, 0), "x+y/2,y,z"},
      // A numerator other than 1 keeps all its digits.
      {Mat3f::rows(11.0f / 12.0f, 0, 0, 0, 1, 0, 0, 0, 1), Vec3f(0, 0, 0), "11x/12,y,z"},
      // A negligible translation of a component without variables is 0.
      {Mat3f::rows(1, 0, 0, 0, 1, 0, 0, 0, 0), Vec3f(0, 0, 1.0e-4f), "x,y,0"},
  };
  for (const Case& c : cases) {
    // Filling with # shows that all 40 characters are overwritten and that the rest is padded with
    // blanks.
    std::string text(40, '#');
    cs::get_symsymbr(c.m, c.t, text);
    EXPECT_EQ(text, rt::ftext(40, c.text)) << c.text;
  }
  // The caller's length is kept.
  std::string shorter(5, ' ');
  // The full text would be "x+1/2,y,z"; five characters hold just its first component, and the
  // string does not grow.
  cs::get_symsymbr(Mat3f::identity(), Vec3f(0.5f, 0, 0), shorter);
  EXPECT_EQ(shorter, "x+1/2");
}

// ---------------------------------------------------------------------------
// Operator arithmetic
// ---------------------------------------------------------------------------

TEST(CrystSymCoreOps, ImagesAndProducts) {
  const Symop_Type a = op_of("-x+1/2,y,-z");
  const Vec3f y = cs::applyso(a, Vec3f(0.1f, 0.2f, 0.3f));
  // The sum -0.1f + 0.5f is left in this form so that both sides round alike. The image is not
  // moved into the cell: y and z stay as computed, with z at -0.3.
  EXPECT_EQ(y, Vec3f(-0.1f + 0.5f, 0.2f, -0.3f));

  const Symop_Type p = op_of("x+1/2,y+1/2,z+1/2");
  const Symop_Type q = op_of("x,y+1/2,z+1");
  const Symop_Type r = cs::sym_prod(p, q);
  // By default the translation is reduced to the cell: y gives 1/2 + 1/2 = 1, which becomes 0, and
  // z gives 1/2 + 1 = 3/2, which becomes 1/2. With false, or through product_symop, the sums stay
  // as they are.
  EXPECT_EQ(r.translation, Vec3f(0.5f, 0.0f, 0.5f));
  EXPECT_EQ(cs::sym_prod(p, q, false).translation, Vec3f(0.5f, 1.0f, 1.5f));
  EXPECT_EQ(cs::product_symop(p, q).translation, Vec3f(0.5f, 1.0f, 1.5f));

  // Operator 2 acts first: 4+ after a translation along x.
  const Symop_Type four = op_of("-y,x,z");
  const Symop_Type tx = op_of("x+1/2,y,z");
  const Symop_Type c = cs::product_symop(four, tx);
  EXPECT_EQ(c.rotation, four.rotation);
  // The fourfold rotation turns the shift (1/2, 0, 0) into (0, 1/2, 0). In the opposite order the
  // shift would stay along x, so this line fixes the order of the factors.
  EXPECT_EQ(c.translation, Vec3f(0.0f, 0.5f, 0.0f));
  const Symop_Type d = cs::product_symop(four, four);
  // Two quarter turns make the half turn -x,-y,z.
  EXPECT_EQ(d.rotation, Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, 1));
}

TEST(CrystSymCoreOps, Comparisons) {
  Symop_Type e = op_of("x,y,z");
  Symop_Type f = e;
  // A shift of about one whole cell is a difference here: translations are compared as they stand,
  // with a small tolerance and no reduction modulo the lattice.
  f.translation = Vec3f(1.0001f, 0.0f, 0.0f);
  EXPECT_FALSE(cs::equal_symop(e, f));
  f.translation = Vec3f(0.0001f, 0.0f, 0.0f);
  EXPECT_TRUE(cs::equal_symop(e, f));
  f.rotation(3, 3) = -1;
  EXPECT_FALSE(cs::equal_symop(e, f));

  const Symop_Type body = op_of("x+1/2,y+1/2,z+1/2");
  EXPECT_TRUE(cs::equiv_symop(e, body, "I"));
  EXPECT_FALSE(cs::equiv_symop(e, body, "P"));
  EXPECT_FALSE(cs::equiv_symop(op_of("-x,-y,z"), body, "I"));

  const std::array<Symop_Type, 3> list = {op_of("x,y,z"), op_of("-x,-y,z"), op_of("-x,y,-z+1/2")};
  const rt::View1<const Symop_Type> lv(list.data(), 3);
  EXPECT_FALSE(cs::is_new_op(op_of("-x,y,-z+1/2"), 3, lv));
  // Just the first n entries are searched. With n = 2 the match in third place is not seen, and
  // with n = 0 any operator counts as new.
  EXPECT_TRUE(cs::is_new_op(op_of("-x,y,-z+1/2"), 2, lv));
  EXPECT_TRUE(cs::is_new_op(op_of("x,y,z"), 0, lv));
  EXPECT_TRUE(cs::is_new_op(op_of("x,-y,z"), 3, lv));

  std::array<Mat3i, 3> rots = {op_of("-y,x-y,z").rotation, Mat3i::identity(), op_of("-x,-y,z").rotation};
  EXPECT_FALSE(cs::is_hexa(3, rt::View1<const Mat3i>(rots.data(), 3)));  // the first rotation is not looked at
  rots[2] = op_of("-x+y,-x,z").rotation;
  EXPECT_TRUE(cs::is_hexa(3, rt::View1<const Mat3i>(rots.data(), 3)));
  // With n = 2 the threefold rotation in third place is out of range, and the second entry is the
  // identity.
  EXPECT_FALSE(cs::is_hexa(2, rt::View1<const Mat3i>(rots.data(), 3)));
}

TEST(CrystSymCoreOps, MultiplicityAndOccupancy) {
  const cs::Spg_Type p1bar = group_of({"x,y,z", "-x,-y,-z"}, 'P', 1);
  // The origin is its own image. The point (1/2, 1/2, 1/2) goes to (-1/2, -1/2, -1/2), which is
  // the same point modulo the lattice, so both have multiplicity 1.
  EXPECT_EQ(cs::get_multip_pos(Vec3f(0, 0, 0), p1bar), 1);
  EXPECT_EQ(cs::get_multip_pos(Vec3f(0.1f, 0.2f, 0.3f), p1bar), 2);
  EXPECT_EQ(cs::get_multip_pos(Vec3f(0.5f, 0.5f, 0.5f), p1bar), 1);

  const cs::Spg_Type pmmm =
      group_of({"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z", "-x,-y,-z", "x,y,-z", "x,-y,z", "-x,y,z"}, 'P', 1);
  EXPECT_EQ(cs::get_multip_pos(Vec3f(0.1f, 0.2f, 0.0f), pmmm), 4);
  // The occupancy is the site multiplicity over that of the group: the mirror at z = 0 leaves 4 of
  // 8 images, which gives 0.5.
  EXPECT_FLOAT_EQ(cs::get_occ_site(Vec3f(0.1f, 0.2f, 0.0f), pmmm), 0.5f);
  EXPECT_FLOAT_EQ(cs::get_occ_site(Vec3f(0.1f, 0.2f, 0.3f), pmmm), 1.0f);

  // F 2 2 2: the general position takes the whole multiplicity; the images
  // that differ by a centring vector count once and the centring count
  // multiplies them.
  const cs::Spg_Type f222 = group_of(
      with_centring({"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z"}, {"0,1/2,1/2", "1/2,0,1/2", "1/2,1/2,0"}), 'F', 4);
  ASSERT_EQ(f222.multiplicity, 16);
  EXPECT_EQ(cs::get_multip_pos(Vec3f(0.1f, 0.2f, 0.3f), f222), 16);
  // The origin has one image apart from centring copies, and the centring count of 4 multiplies
  // it.
  EXPECT_EQ(cs::get_multip_pos(Vec3f(0, 0, 0), f222), 4);
  // The images of (1/4, 1/4, 1/4) differ from it by centring vectors alone, for example (-1/4,
  // -1/4, 1/4) by (1/2, 1/2, 0). One image times 4, over 16, gives 0.25.
  EXPECT_FLOAT_EQ(cs::get_occ_site(Vec3f(0.25f, 0.25f, 0.25f), f222), 0.25f);

  // A record with a single operator (or none) gives its centring count.
  const cs::Spg_Type one = group_of({"x,y,z"}, 'P', 1);
  EXPECT_EQ(cs::get_multip_pos(Vec3f(0.1f, 0.2f, 0.3f), one), 1);
  EXPECT_EQ(cs::get_multip_pos(Vec3f(0.1f, 0.2f, 0.3f), cs::Spg_Type()), 0);
  // With a multiplicity of 0 the plain quotient would be 0/0, so an exact 0 has to be returned
  // instead of NaN.
  EXPECT_EQ(cs::get_occ_site(Vec3f(0.1f, 0.2f, 0.3f), cs::Spg_Type()), 0.0f);
}

TEST(CrystSymCoreOps, GroupEquality) {
  const cs::Spg_Type a = group_of({"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z"}, 'P', 1);
  // The same operators in another order: equality treats the list as a set.
  const cs::Spg_Type b = group_of({"-x,y,-z", "x,y,z", "x,-y,-z", "-x,-y,z"}, 'P', 1);
  const cs::Spg_Type c = group_of({"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z+1/2"}, 'P', 1);
  EXPECT_TRUE(cs::spgr_equal(a, b));
  EXPECT_FALSE(cs::spgr_equal(a, c));
  EXPECT_FALSE(cs::spgr_equal(a, cs::Spg_Type()));
  // Records without operators are equal to nothing, not even to each other.
  EXPECT_FALSE(cs::spgr_equal(cs::Spg_Type(), cs::Spg_Type()));
  EXPECT_FALSE(cs::spgr_equal(a, group_of({"x,y,z", "-x,-y,z"}, 'P', 1)));
}

TEST(CrystSymCoreOps, LaueAndPointGroupNumbers) {
  struct Case {
    const char* symbol;
    int number;
  } laue[] = {{"m3m", 14}, {"   -3m1", 9}, {"6/mmm", 12},  {"m-3", 13}, {"m3", 13},
              {"-3 R", 6}, {"-1", 1},      {"4/mmmxx", 5}, {"xyz", 0},  {"", 0}};
  // Leading blanks are ignored, text after the fifth character does not count, spellings such as
  // m-3 and m3 share a number, and an unknown or empty symbol gives 0.
  for (const Case& c : laue) EXPECT_EQ(cs::get_laue_num(c.symbol), c.number) << c.symbol;
  const Case pg[] = {{"1", 1}, {"-43m", 38}, {"  4/mmm", 18}, {"m-3m", 39}, {"6/m", 29}, {"2mm", 9}, {"bad", 0}};
  for (const Case& c : pg) EXPECT_EQ(cs::get_pointgroup_num(c.symbol), c.number) << c.symbol;
}

TEST(CrystSymCoreOps, CharacterTests) {
  EXPECT_TRUE(cs::is_axis('6'));
  EXPECT_FALSE(cs::is_axis('7'));
  EXPECT_FALSE(cs::is_axis('0'));
  EXPECT_TRUE(cs::is_plane('M'));
  // Plane letters count in upper case only, in line with check_symbol_hm, which rejects the m of
  // "2/m".
  EXPECT_FALSE(cs::is_plane('m'));
  EXPECT_FALSE(cs::is_plane('P'));
  EXPECT_TRUE(cs::is_digit('0'));
  EXPECT_FALSE(cs::is_digit(' '));
  EXPECT_FALSE(cs::is_digit('a'));
  EXPECT_TRUE(cs::is_xyz('Y'));
  EXPECT_TRUE(cs::is_xyz("z "));
  EXPECT_FALSE(cs::is_xyz('w'));
}

// ---------------------------------------------------------------------------
// get_so_from_fix
// ---------------------------------------------------------------------------

TEST(CrystSymCoreFix, LatticeFromPureTranslations) {
  // Reference vectors are matched without reduction, so (0, -1/2, -1/2) is Z although (0, 1/2,
  // 1/2) is A. Two face vectors suffice for F and one R vector suffices for R; the count is then
  // that of the complete lattice. The limit 1/24 is about 0.042, so 0.54 still matches 1/2 and
  // 0.55 does not.
  struct Case {
    std::vector<std::string> ops;
    int lattice;
    char letter;
    int count;  // centring vectors of the current lattice
  } cases[] = {
      {{"x,y,z"}, 1, 'P', 1},
      {{"x,y,z", "x,y+1/2,z+1/2"}, 2, 'A', 2},
      {{"x,y,z", "x+1/2,y,z+1/2"}, 3, 'B', 2},
      {{"x,y,z", "x+1/2,y+1/2,z"}, 4, 'C', 2},
      {{"x,y,z", "x+1/2,y+1/2,z+1/2"}, 5, 'I', 2},
      {{"x,y,z", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2"}, 7, 'F', 4},
      {{"x,y,z", "x+2/3,y+1/3,z+1/3"}, 6, 'R', 3},
      {{"x,y,z", "x+1/3,y+2/3,z+2/3"}, 6, 'R', 3},
      {{"x,y,z", "x,y-1/2,z-1/2"}, 8, 'Z', 2},
      {{"x,y,z", "x+1/4,y+1/4,z"}, 8, 'Z', 2},
      {{"x,y,z", "x,y+1/2,z+1/2", "x+1/4,y+1/4,z"}, 8, 'Z', 3},
      {{"x,y,z", "x,y+1/2,z+1/2", "x+1/2,y,z+1/2", "x+1/2,y+1/2,z", "x+1/2,y+1/2,z+1/2"}, 7, 'F', 4},
      // Within 1/24 of a reference vector in each component.
      {{"x,y,z", "x,y+0.54,z+0.46"}, 2, 'A', 2},
      {{"x,y,z", "x,y+0.55,z+0.46"}, 8, 'Z', 2},
  };
  for (const Case& c : cases) {
    const FixResult r = run_fix(c.ops);
    const std::string label = c.ops.back();
    EXPECT_FALSE(cs::symm_error) << label;
    EXPECT_EQ(r.lattice, c.lattice) << label;
    EXPECT_EQ(r.letter, std::string(1, c.letter)) << label;
    // The identity is the sole rotation in these lists, so the system is triclinic and the symbol
    // starts with a.
    EXPECT_EQ(r.symbol, std::string("a") + c.letter) << label;
    EXPECT_EQ(r.centre, 1) << label;
    EXPECT_EQ(r.system, 1) << label;
    EXPECT_EQ(cs::current_lattice_letter, std::string(1, c.letter)) << label;
    EXPECT_EQ(cs::current_lattice_count, c.count) << label;
  }
  // The unconventional vectors become the current lattice as given.
  run_fix({"x,y,z", "x+1/4,y+1/4,z", "x+1/2,y+1/2,z", "x+3/4,y+3/4,z"});
  // This must stop the test before the vectors are read; the count of 4 is the zero vector and the
  // three given ones, kept in list order.
  ASSERT_EQ(cs::current_lattice_count, 4);
  EXPECT_EQ(cs::current_lattice_vectors[1], Vec3f(0.25f, 0.25f, 0.0f));
  EXPECT_EQ(cs::current_lattice_vectors[3], Vec3f(0.75f, 0.75f, 0.0f));
}

TEST(CrystSymCoreFix, Centrosymmetry) {
  FixResult r = run_fix({"x,y,z", "-x,-y,-z"});
  EXPECT_EQ(r.centre, 2);
  EXPECT_EQ(r.origin, Vec3f(0, 0, 0));
  r = run_fix({"x,y,z", "-x+1/2,-y,-z+1/2"});
  EXPECT_EQ(r.centre, 0);
  // The centre is half the translation of the inversion: (1/2, 0, 1/2) gives (1/4, 0, 1/4).
  EXPECT_EQ(r.origin, Vec3f(0.25f, 0.0f, 0.25f));
  // A centred list holds the inversion at the origin and its centring
  // copies: the centre stays at the origin whichever comes last.
  r = run_fix({"x,y,z", "-x,-y,-z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,-z"});
  EXPECT_EQ(r.centre, 2);
  EXPECT_EQ(r.origin, Vec3f(0, 0, 0));
  EXPECT_EQ(r.lattice, 4);
  // Two inversions off the origin: the later one gives the centre.
  r = run_fix({"x,y,z", "-x+1/2,-y,-z", "-x,-y+1/2,-z"});
  EXPECT_EQ(r.centre, 0);
  EXPECT_EQ(r.origin, Vec3f(0.0f, 0.25f, 0.0f));
}

TEST(CrystSymCoreFix, CrystalSystemOfCompleteLists) {
  // P 2/m as a complete list: one twofold axis and its mirror.
  FixResult r = run_fix({"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"});
  EXPECT_EQ(r.system, 2);
  EXPECT_EQ(r.symbol, "mP");
  EXPECT_EQ(r.centre, 2);
  // C 2/m, centring copies included.
  r = run_fix(with_centring({"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"}, {"1/2,1/2,0"}));
  // The centring doubles the list to 8 operators and repeats each rotation, and the repeats must
  // not change the system.
  EXPECT_EQ(r.system, 2);
  EXPECT_EQ(r.symbol, "mC");
  // P 4/m m m, 16 operators.
  r = run_fix({"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z", "x,-y,-z", "-x,y,-z", "y,x,-z", "-y,-x,-z", "-x,-y,-z",
               "y,-x,-z", "x,y,-z", "-y,x,-z", "-x,y,z", "x,-y,z", "-y,-x,z", "y,x,z"});
  EXPECT_EQ(r.system, 4);
  EXPECT_EQ(r.symbol, "tP");
  // A rotation that is not crystallographic: no system, lattice letter set.
  r = run_fix({"x,y,z", "2x+y,x+y,-z"});
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(msg(), " Axes rotation wrong");
  EXPECT_EQ(r.system, 0);
  // The system letter stays blank, but the lattice letter is filled in, since P follows from the
  // translations alone.
  EXPECT_EQ(r.symbol, " P");
}

TEST(CrystSymCoreFix, TooManyPureTranslations) {
  std::vector<std::string> ops = {"x,y,z"};
  // Eleven multiples of 1/12 along x, together with the zero vector, reach the limit of 12 vectors
  // without an error.
  for (int k = 1; k <= 11; ++k) ops.push_back("x+" + std::to_string(k) + "/12,y,z");
  FixResult r = run_fix(ops);
  EXPECT_FALSE(cs::symm_error) << msg();
  EXPECT_EQ(r.lattice, 8);
  EXPECT_EQ(cs::current_lattice_count, 12);
  // The twelfth pure translation exceeds the limit. The list is then refused as a whole, with
  // lattice code 0 and a blank symbol, and is not cut short.
  ops.push_back("x,y+1/2,z");
  r = run_fix(ops);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(msg(), " More than 11 pure translations in the operator list: too many centring vectors");
  EXPECT_EQ(r.lattice, 0);
  EXPECT_EQ(r.symbol, "  ");
}

// ---------------------------------------------------------------------------
// check_symbol_hm
// ---------------------------------------------------------------------------

TEST(CrystSymCoreCheckHm, Rules) {
  struct Case {
    int direction;
    const char* chars;  // up to 4 characters of that direction
    const char* message;
  } cases[] = {
      {1, "21/C", ""},
      {2, "21/C", ""},
      {1, "4", ""},
      {1, "42", ""},
      {1, "65", ""},
      {3, "-3", ""},
      {1, "22", " The symbol: 2 has been repeated within the same symmetry direction"},
      {1, "2M", " A rotation axis cannot be immediately followed by a plane\r within the same symmetry direction"},
      {2, "M2",
       " A mirror plane cannot be immediately followed by a rotation axis\r within the same symmetry direction"},
      {1, "M/C", " There is more than one plane within the same symmetry direction"},
      {3, "12", " Screw axis: 1 2 not allowed"},
      {1, "5", " The fivefold axis is not allowed"},
      {1, "2/m", " The symbol: m is not allowed"},
      {2, "E", " The symbol: E is not allowed"},
  };
  for (const Case& c : cases) {
    std::array<char, 12> d;
    d.fill(' ');
    const std::string s = c.chars;
    // The 3 by 4 table is stored column by column, so character p of a direction lies 3 * p places
    // after the first one. For direction 2, "21/C" fills the places 1, 4, 7 and 10.
    for (std::size_t p = 0; p < s.size(); ++p) d[static_cast<std::size_t>(c.direction - 1) + 3 * p] = s[p];
    // The flag is set beforehand, so the valid symbols also show that the check clears an earlier
    // error.
    cs::symm_error = true;
    cs::check_symbol_hm(rt::View2<const char>(d.data(), 3, 4));
    EXPECT_EQ(cs::symm_error, c.message[0] != '\0') << c.chars;
    EXPECT_EQ(msg(), c.message) << c.chars;
  }
}

// ---------------------------------------------------------------------------
// Crystal system of rotations, lattice type of centring vectors
// ---------------------------------------------------------------------------

namespace {

// The rotations of the listed operator texts.
std::vector<Mat3i> rotations_of(const std::vector<std::string>& ops) {
  // Drops the translations, as the crystal system depends on the rotations alone.
  std::vector<Mat3i> r;
  for (const auto& o : ops) r.push_back(op_of(o).rotation);
  return r;
}

int system_of(const std::vector<Mat3i>& r, std::string* letter = nullptr) {
  // The start value is not a system code, so a call that fails without writing shows up as -5.
  int code = -5;
  std::string l = "?";
  cs::get_crystal_system_r_op(static_cast<int>(r.size()), rt::View1<const Mat3i>(r.data(), static_cast<int>(r.size())),
                              code, l);
  if (letter) *letter = l;
  return code;
}

// The 24 proper rotations of the cube: signed permutation matrices of
// determinant +1.
std::vector<Mat3i> cubic_rotations(bool with_improper) {
  std::vector<Mat3i> out;
  const int perm[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {1, 0, 2}, {0, 2, 1}, {2, 1, 0}};
  for (const auto& p : perm)
    for (int s = 0; s < 8; ++s) {
      // Just three entries are written below, one in each row, so the others have to be zero from
      // the start.
      Mat3i m;
      // Bit i of s sets the sign of row i + 1: s = 5 makes rows 1 and 3 negative. Six permutations
      // with eight sign patterns give 48 matrices.
      for (int i = 0; i < 3; ++i) m(i + 1, p[i] + 1) = (s >> i & 1) ? -1 : 1;
      const int det = m(1, 1) * (m(2, 2) * m(3, 3) - m(2, 3) * m(3, 2)) -
                      m(1, 2) * (m(2, 1) * m(3, 3) - m(2, 3) * m(3, 1)) +
                      m(1, 3) * (m(2, 1) * m(3, 2) - m(2, 2) * m(3, 1));
      // Half of the 48 matrices have determinant +1; with_improper keeps the other 24 as well.
      if (det == 1 || with_improper) out.push_back(m);
    }
  return out;
}

}  // namespace

TEST(CrystSymCoreCrystalSystem, ReducedSets) {
  std::string letter;
  EXPECT_EQ(system_of(cubic_rotations(false), &letter), 7);
  EXPECT_EQ(letter, "c");
  // The 24 improper matrices must not alter the result, although the list is twice as long.
  EXPECT_EQ(system_of(cubic_rotations(true), &letter), 7);
  EXPECT_EQ(system_of(rotations_of({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}), &letter),
            5);
  EXPECT_EQ(letter, "h");
  // The sixfold list shares the letter h with the trigonal one above, so only the code tells the
  // two apart.
  EXPECT_EQ(system_of(rotations_of({"x,y,z", "x-y,x,z", "-y,x-y,z", "-x,-y,z", "-x+y,-x,z", "y,-x+y,z"}), &letter), 6);
  EXPECT_EQ(letter, "h");
  EXPECT_EQ(
      system_of(rotations_of({"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z", "x,-y,-z", "-x,y,-z", "y,x,-z", "-y,-x,-z"}),
                &letter),
      4);
  EXPECT_EQ(letter, "t");
  EXPECT_EQ(system_of(rotations_of({"x,y,z", "-x,-y,z", "x,-y,z", "-x,y,z"}), &letter), 3);
  EXPECT_EQ(letter, "o");
  // A single mirror with no rotation axis already makes the system monoclinic.
  EXPECT_EQ(system_of(rotations_of({"x,y,z", "x,-y,z"}), &letter), 2);
  EXPECT_EQ(letter, "m");
  EXPECT_EQ(system_of(rotations_of({"x,y,z"}), &letter), 1);
  EXPECT_EQ(letter, "a");
  // An empty list gives the same result as the identity alone, without an error.
  EXPECT_EQ(system_of({}, &letter), 1);
}

TEST(CrystSymCoreCrystalSystem, ListsWithInversionAndCentringCopies) {
  // Inversion partners and repeated rotations count once: 4/m m m with its
  // sixteen rotations is tetragonal, P 2/m monoclinic, -1 triclinic.
  EXPECT_EQ(
      system_of(rotations_of({"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z", "x,-y,-z", "-x,y,-z", "y,x,-z", "-y,-x,-z",
                              "-x,-y,-z", "y,-x,-z", "x,y,-z", "-y,x,-z", "-x,y,z", "x,-y,z", "-y,-x,z", "y,x,z"})),
      4);
  EXPECT_EQ(system_of(rotations_of({"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"})), 2);
  EXPECT_EQ(system_of(rotations_of({"x,y,z", "-x,-y,-z"})), 1);
  EXPECT_EQ(system_of(rotations_of({"x,y,z", "-x,-y,z", "x,y,z", "-x,-y,z"})), 2);
}

TEST(CrystSymCoreCrystalSystem, Failures) {
  std::vector<Mat3i> r = rotations_of({"x,y,z", "-x,-y,z"});
  r.push_back(Mat3i::rows(2, 1, 0, 1, 1, 0, 0, 0, -1));  // trace 2, determinant -1
  // The function does not clear the flag itself, so the test has to do so to see this failure.
  cs::symm_error = false;
  int code = 9;
  std::string letter = "q";
  cs::get_crystal_system_r_op(3, rt::View1<const Mat3i>(r.data(), 3), code, letter);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(msg(), " Axes rotation wrong");
  // On failure both outputs keep the values of the caller, so the error flag must be checked
  // before they are used.
  EXPECT_EQ(code, 9);
  EXPECT_EQ(letter, "q");

  // An earlier error stays set through a successful call.
  cs::get_crystal_system_r_op(2, rt::View1<const Mat3i>(r.data(), 2), code, letter);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(code, 2);
}

TEST(CrystSymCoreCrystalSystem, FromTexts) {
  const std::vector<std::string> ops = {"x,y,z", "-x,-y,z", "-x,y,-z+1/2", "x,-y,-z"};
  int code = 0;
  std::string letter = " ";
  cs::get_crystal_system_r_st(4, rt::View1<const std::string>(ops.data(), 4), code, letter);
  EXPECT_FALSE(cs::symm_error);
  // The three twofold axes decide the system; the translation of 1/2 in the third text plays no
  // part.
  EXPECT_EQ(code, 3);
  EXPECT_EQ(letter, "o");
  // A faulty text is classified as read (a zero row) and fails the count.
  const std::vector<std::string> bad = {"x,y,z", "x,y,q", "-x,-y,z"};
  // Reset to 0 so that the last check shows that the failed call left the code alone.
  code = 0;
  cs::get_crystal_system_r_st(3, rt::View1<const std::string>(bad.data(), 3), code, letter);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(msg(), " Axes rotation wrong");
  EXPECT_EQ(code, 0);
}

TEST(CrystSymCoreLatticeType, Letters) {
  const Vec3f a(0, 0.5f, 0.5f), b(0.5f, 0, 0.5f), c(0.5f, 0.5f, 0), i(0.5f, 0.5f, 0.5f);
  const Vec3f r1(2.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f), r2(1.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f);
  // The order of the vectors does not matter for F, and two faces are enough. Zero vectors and
  // whole cell steps such as (1, 0, -2) are passed over, so a list holding nothing else is P. A
  // vector like (1/4, 0, 0), which fits no conventional lattice, leads to Z.
  struct Case {
    std::vector<Vec3f> v;
    const char* letter;
  } cases[] = {
      {{}, "P"},
      {{a}, "A"},
      {{b}, "B"},
      {{c}, "C"},
      {{i}, "I"},
      {{a, b}, "F"},
      {{a, b, c}, "F"},
      {{r1, r2}, "R"},
      {{r1}, "R"},
      {{a, i}, "I"},
      {{Vec3f()}, "P"},
      {{Vec3f(), a, b, c}, "F"},
      {{Vec3f(1, 0, -2), i}, "I"},
      {{a, Vec3f(0.25f, 0, 0)}, "Z"},
      {{a, b, c, i}, "Z"},
  };
  for (const Case& k : cases) {
    // Three marks show that the whole field is rewritten: one letter followed by two blanks.
    std::string letter = "###";
    cs::get_lattice_type(static_cast<int>(k.v.size()), rt::View1<const Vec3f>(k.v.data(), static_cast<int>(k.v.size())),
                         letter);
    EXPECT_EQ(letter, rt::ftext(3, k.letter)) << k.letter << " " << k.v.size();
  }
}
