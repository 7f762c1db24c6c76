// The generator decoder, the completion of centring vectors and the closure
// of a reduced generator set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"

namespace cs = klvr_crystallographic_symmetry;

namespace {

// Translation in 24ths of the cell, reduced to 0..23, so that halves, thirds, quarters, sixths and
// eighths compare as whole numbers free of rounding noise. The remainder of a negative number is
// negative in C++, hence the added 24: -0.25 gives -6 and then 18, the same as 0.75.
int units_of(float t) {
  long u = std::lround(24.0f * t) % 24;
  return static_cast<int>(u < 0 ? u + 24 : u);
}

// Two operators get the same key when their rotations are equal and their translations agree to
// the nearest 24th modulo whole cells. The key therefore hides a difference of a full cell: x+1
// and x read alike.
std::string op_key(const cs::Mat3i& r, const cs::Vec3f& t) {
  std::string s;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) s += std::to_string(r(i, j)) + " ";
    s += "| ";
  }
  for (int i = 1; i <= 3; ++i) s += std::to_string(units_of(t(i))) + " ";
  return s;
}

// Operators of a ";"-separated x,y,z list.
struct Ops {
  // The 48 slots exist from the start because the tests hand the library views of 48 entries,
  // whatever n says. Slots from n on hold no operator of the list.
  std::vector<cs::Mat3i> rot = std::vector<cs::Mat3i>(48);
  std::vector<cs::Vec3f> tra = std::vector<cs::Vec3f>(48);
  int32_t n = 0;
};

// Splits the list at each semicolon. An empty list gives n = 0, and a closing semicolon adds no
// operator. Since o.n indexes the slots without a check, a list may name at most 48 operators.
Ops read_ops(const std::string& list) {
  Ops o;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string text = list.substr(start, end - start);
    // The view lays the three floats of the translation slot open to the parser, which fills
    // rotation and translation in place.
    cs::read_xsym(text, 1, o.rot[static_cast<std::size_t>(o.n)],
                  rt::View1<float>(o.tra[static_cast<std::size_t>(o.n)].data(), 3));
    // EXPECT rather than ASSERT, because the fatal form returns without a value and so does not
    // compile in a function that returns Ops.
    EXPECT_FALSE(cs::symm_error) << text;
    ++o.n;
    start = end + 1;
  }
  return o;
}

// The count is a separate argument because the closure reports its result in a variable of its
// own, while o.n still holds the number of generators read. List order is kept, so comparing two
// results compares order as well.
std::vector<std::string> keys(const Ops& o, int n) {
  std::vector<std::string> out;
  for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) out.push_back(op_key(o.rot[k], o.tra[k]));
  return out;
}

// Holds what goes into and comes out of one decoding. The outputs start with values no case
// expects (-9, '#', 9.0), so one that is left unwritten fails its check. n and ops go both ways:
// generators in, reduced operators out.
struct Gen {
  int32_t system = -9, centre = -9, lattice = -9, n = 0, generators = -9;
  Ops ops;
  std::string lattice_symbol = "##";
  std::string letter = std::string(20, '#');
  cs::Vec3f centre_origin = cs::Vec3f(9.0f, 9.0f, 9.0f);
};

Gen decode(const std::string& list) {
  Gen g;
  g.ops = read_ops(list);
  g.n = g.ops.n;
  // The error flag and message are state shared by all tests, so they are cleared after the
  // parsing and just before the call. What a test reads after decode then comes from the decoder.
  rt::clear_error(cs::symm_error, cs::symm_error_message);
  cs::get_so_from_gener(g.system, g.centre, g.lattice, g.n, rt::View1<cs::Mat3i>(g.ops.rot.data(), 48),
                        rt::View1<cs::Vec3f>(g.ops.tra.data(), 48), g.lattice_symbol, g.centre_origin, g.generators,
                        g.letter);
  return g;
}

// One generator list with its expected decoding. In the table, centre is 1 without an inversion, 2
// with an inversion at the origin and 0 with one elsewhere, at (cx, cy, cz). n counts neither
// centring translations nor inversion partners, while centring_count includes the zero vector: 2
// for C, 4 for F.
struct GenCase {
  const char* generators;
  char letter;
  int centre;
  int n;
  int generator_count;
  float cx, cy, cz;
  const char* reduced;  // the reduced list in order; empty: not checked
  int centring_count;   // of the current lattice
};

TEST(CrystallographicSymmetryGen, CharacteristicGeneratorSets) {
  // The centre at 1/4 follows from the fixed point: -x+1/2 = x gives x = 1/4. In the row
  // "-x,-y,z;x,y,-z+1/2" no generator is an inversion, but the product is -x,-y,-z+1/2, with its
  // centre at z = 1/4.
  const GenCase cases[] = {
      {"x+1/2,y+1/2,z;-x,-y,z", 'C', 1, 2, 1, 0, 0, 0, "x,y,z;-x,-y,z", 2},
      {"-x,-y,-z", 'P', 2, 1, 0, 0, 0, 0, "x,y,z", 1},
      {"-x+1/2,-y,-z", 'P', 0, 1, 0, 0.25f, 0, 0, "x,y,z", 1},
      {"-x,-y,z;x,y,-z", 'P', 2, 2, 1, 0, 0, 0, "x,y,z;-x,-y,z", 1},
      {"-x,-y,z;x,y,-z+1/2", 'P', 0, 2, 1, 0, 0, 0.25f, "x,y,z;-x,-y,z", 1},
      {"-x,-y,z;-x,-y,z", 'P', 1, 2, 1, 0, 0, 0, "x,y,z;-x,-y,z", 1},
      {"-x,-y,z;-x+1/2,-y+1/2,z", 'C', 1, 2, 1, 0, 0, 0, "x,y,z;-x,-y,z", 2},
      // The translation between two generators of the same rotation is a
      // centring translation: (1/2, 0, 0), an unconventional lattice.
      {"-x+1/4,-y,z;-x+3/4,-y,z", 'Z', 1, 2, 1, 0, 0, 0, "x,y,z;-x+1/4,-y,z", 2},
      {"x,y+1/2,z+1/2;x+1/2,y+1/2,z", 'F', 1, 1, 0, 0, 0, 0, "x,y,z", 4},
      // C and I translations together hold (0, 0, 1/2) as well.
      {"x+1/2,y+1/2,z;x+1/2,y+1/2,z+1/2", 'Z', 1, 1, 0, 0, 0, 0, "x,y,z", 4},
      {"x+1/4,y+1/4,z+1/4", 'Z', 1, 1, 0, 0, 0, 0, "x,y,z", 4},
      // A whole cell translation is no centring.
      {"x+1,y,z", 'P', 1, 1, 0, 0, 0, 0, "x,y,z", 1},
      {"", 'P', 1, 1, 0, 0, 0, 0, "x,y,z", 1},
      {"y,-x+y,-z", 'P', 2, 3, 1, 0, 0, 0, "x,y,z;y,-x+y,-z;-x+y,-x,z", 1},
      {"x+2/3,y+1/3,z+1/3;-y,x-y,z", 'R', 1, 3, 1, 0, 0, 0, "x,y,z;-y,x-y,z;-x+y,-x,z", 3},
      // A power met again among the generators with another translation of
      // the same coset is not listed twice.
      {"x+1/2,y+1/2,z+1/2;-y,x,z;-x+1/2,-y+1/2,z+1/2", 'I', 1, 4, 2, 0, 0, 0, "x,y,z;-y,x,z;-x+1/2,-y+1/2,z+1/2;y,-x,z",
       2},
      // Products that differ by an unconventional centring vector count once.
      {"x+1/2,y,z;-x,-y,z;x,-y,-z;-x+1/2,y,-z", 'Z', 1, 4, 3, 0, 0, 0, "x,y,z;-x,-y,z;x,-y,-z;-x+1/2,y,-z", 2},
      // Fourfold rotation and mirror: the first half of the closed list
      // represents the cosets of the inversion.
      {"-y,x,z;x,y,-z", 'P', 2, 4, 2, 0, 0, 0, "", 1},
  };
  for (const GenCase& c : cases) {
    SCOPED_TRACE(c.generators);
    const Gen g = decode(c.generators);
    ASSERT_FALSE(cs::symm_error) << cs::symm_error_message;
    EXPECT_EQ(g.letter, std::string(1, c.letter) + std::string(19, ' '));
    // The lattice code is the one-based position of the letter in lattice_letters.
    EXPECT_EQ(g.lattice, static_cast<int>(cs::lattice_letters.find(c.letter)) + 1);
    EXPECT_EQ(g.lattice_symbol[1], c.letter);
    EXPECT_EQ(g.centre, c.centre);
    EXPECT_EQ(g.n, c.n);
    EXPECT_EQ(g.generators, c.generator_count);
    // The origin is checked without a centre too: it must then be (0, 0, 0), not the 9s it started
    // with.
    EXPECT_FLOAT_EQ(g.centre_origin(1), c.cx);
    EXPECT_FLOAT_EQ(g.centre_origin(2), c.cy);
    EXPECT_FLOAT_EQ(g.centre_origin(3), c.cz);
    if (*c.reduced) {
      EXPECT_EQ(keys(g.ops, g.n), keys(read_ops(c.reduced), c.n));
    }
    // The letter and the count are library state left by the last decode, so they have to be read
    // before the next round of the loop overwrites them.
    EXPECT_EQ(cs::current_lattice_letter, std::string(1, c.letter));
    EXPECT_EQ(cs::current_lattice_count, c.centring_count);
  }
}

TEST(CrystallographicSymmetryGen, UnconventionalCentringVectors) {
  // The returned Gen is dropped, since the vectors looked at here lie in the library's own table.
  decode("x+1/2,y+1/2,z;x+1/2,y+1/2,z+1/2");
  ASSERT_EQ(cs::current_lattice_count, 4);
  // The given vectors come first in their order, then the derived one: (12 12 12) - (12 12 0) = (0
  // 0 12). The loop starts at k = 2, so the first entry of the table is not compared.
  const std::vector<std::string> want = {"12 12 0", "12 12 12", "0 0 12"};
  for (int k = 2; k <= 4; ++k) {
    const cs::Vec3f& v = cs::current_lattice_vectors[k - 1];
    EXPECT_EQ(
        std::to_string(units_of(v(1))) + " " + std::to_string(units_of(v(2))) + " " + std::to_string(units_of(v(3))),
        want[static_cast<std::size_t>(k - 2)]);
  }
  const Gen g = decode("-x+1/4,-y,z;-x+3/4,-y,z");
  // 3/4 - 1/4 = 1/2, which is 12 units, in the entry after the first.
  EXPECT_EQ(units_of(cs::current_lattice_vectors[1](1)), 12);
  EXPECT_EQ(g.lattice_symbol, "mZ");
}

TEST(CrystallographicSymmetryGen, FourOverMHasACosetTransversalFirst) {
  const Gen g = decode("-y,x,z;x,y,-z");
  ASSERT_FALSE(cs::symm_error);
  ASSERT_EQ(g.n, 4);
  // The first four operators and their inversion partners are the eight
  // rotations of 4/m, each once.
  std::vector<std::string> got;
  for (int k = 0; k < 4; ++k) {
    cs::Mat3i minus;
    // Negating all nine elements multiplies the rotation by the inversion, which gives the partner
    // the reduced list leaves out.
    for (int q = 0; q < 9; ++q) minus.m[q] = -g.ops.rot[static_cast<std::size_t>(k)].m[q];
    got.push_back(op_key(g.ops.rot[static_cast<std::size_t>(k)], cs::Vec3f()));
    got.push_back(op_key(minus, cs::Vec3f()));
  }
  std::vector<std::string> want = keys(read_ops("x,y,z;-y,x,z;-x,-y,z;y,-x,z;-x,-y,-z;y,-x,-z;x,y,-z;-y,x,-z"), 8);
  // Which operator of an inversion pair stands in the list, and in what order, is left open, so
  // both sides are sorted. A rotation met twice would still fail, because another of the eight
  // would then be absent.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(g.system, 4);
  EXPECT_EQ(g.lattice_symbol, "tP");
}

TEST(CrystallographicSymmetryGen, Failures) {
  // A fourfold axis, a diagonal threefold axis and a mirror generate 48 operators, more than the
  // table takes. The count stays as passed in, but the letter and the centre code are already set
  // by then.
  Gen g = decode("-y,x,z;z,x,y;-x,y,z");
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(std::string(rt::trim(cs::symm_error_message)), " Dimension of Table exceeded (II)");
  EXPECT_EQ(g.n, 3);  // the count passed in
  EXPECT_EQ(g.letter[0], 'P');
  EXPECT_EQ(g.centre, 1);

  // Twelve identities with the distinct shifts 1/24 to 12/24 in x, so every generator is a pure
  // translation. This call does not go through decode; the message, unlike that of the case
  // before, ties the error to it.
  Gen many;
  many.n = 12;
  for (int k = 1; k <= 12; ++k) {
    many.ops.rot[static_cast<std::size_t>(k - 1)] = cs::Mat3i::identity();
    many.ops.tra[static_cast<std::size_t>(k - 1)] = cs::Vec3f(static_cast<float>(k) / 24.0f, 0.0f, 0.0f);
  }
  cs::get_so_from_gener(many.system, many.centre, many.lattice, many.n, rt::View1<cs::Mat3i>(many.ops.rot.data(), 48),
                        rt::View1<cs::Vec3f>(many.ops.tra.data(), 48), many.lattice_symbol, many.centre_origin,
                        many.generators, many.letter);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(std::string(rt::trim(cs::symm_error_message)), " Too many centring translations among the generators");

  Gen h;
  // The same C translation decodes without error in the table of characteristic sets. What differs
  // here is the letter text of length zero, which Gen with its 20 characters cannot offer, hence
  // the direct call.
  h.ops = read_ops("x+1/2,y+1/2,z");
  h.n = 1;
  std::string no_room;
  cs::get_so_from_gener(h.system, h.centre, h.lattice, h.n, rt::View1<cs::Mat3i>(h.ops.rot.data(), 48),
                        rt::View1<cs::Vec3f>(h.ops.tra.data(), 48), h.lattice_symbol, h.centre_origin, h.generators,
                        no_room);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(std::string(rt::trim(cs::symm_error_message)), " Lattice Type couldn't be determined");
}

// Translations far outside the cell (a damaged file) decode as their value
// within the cell, and one that is no number counts as none: nothing
// overflows on the way to 24ths.
TEST(CrystallographicSymmetryGen, TranslationsFarOutsideTheCell) {
  Gen far;
  far.ops = read_ops("-x,-y,z;x,y,z");
  far.n = 2;
  // 24 times this value is about 7.9e14, beyond a 32-bit integer. Floats of this size lie about
  // two million apart, so the value is a whole number and counts as 0 within the cell.
  far.ops.tra[0] = cs::Vec3f(3.3e13f, 0.5f, 0.0f);
  // With the NaN taken as zero, the second operator is the plain centring translation (1/2, 0, 0).
  // The twofold axis of the first one then decides the system.
  far.ops.tra[1] = cs::Vec3f(0.5f, std::numeric_limits<float>::quiet_NaN(), 0.0f);
  cs::get_so_from_gener(far.system, far.centre, far.lattice, far.n, rt::View1<cs::Mat3i>(far.ops.rot.data(), 48),
                        rt::View1<cs::Vec3f>(far.ops.tra.data(), 48), far.lattice_symbol, far.centre_origin,
                        far.generators, far.letter);
  EXPECT_FALSE(cs::symm_error) << rt::trim(cs::symm_error_message);
  EXPECT_EQ(far.system, 2);
}

// ---------------------------------------------------------------------------
// Completion of centring vectors
// ---------------------------------------------------------------------------

std::vector<cs::Vec3f> complete(std::vector<cs::Vec3f> given, int capacity, int32_t& n) {
  // The vectors are taken by value, so the case table stays unchanged while the copy grows to the
  // capacity that the view promises. n tells how many of them are given and comes back as the
  // completed count.
  given.resize(static_cast<std::size_t>(capacity), cs::Vec3f(7.0f, 7.0f, 7.0f));
  cs::get_centring_vectors(n, rt::View1<cs::Vec3f>(given.data(), capacity));
  return given;
}

std::string text_of(const cs::Vec3f& v) {
  return std::to_string(units_of(v(1))) + " " + std::to_string(units_of(v(2))) + " " + std::to_string(units_of(v(3)));
}

TEST(CrystallographicSymmetryGen, CentringVectorCompletion) {
  struct Case {
    std::vector<cs::Vec3f> given;
    int capacity;
    int n_in;
    std::vector<std::string> want;  // columns 1 .. n after the call
  };
  const float t1 = 1.0f / 3.0f, t2 = 2.0f / 3.0f;
  // Sums are taken modulo the cell: (6 12 0) doubled is (12 0 0), tripled (18 12 0), and four
  // times is zero, which is not added. A zero vector among those given keeps its place. Two
  // quarter vectors would generate 15 nonzero vectors, but the list stops at its capacity of 5.
  // Three halves give 2*2*2 - 1 = 7.
  const Case cases[] = {
      {{cs::Vec3f(t2, t1, t1)}, 11, 1, {"16 8 8", "8 16 16"}},
      {{cs::Vec3f(0.5f, 0.5f, 0.0f)}, 11, 1, {"12 12 0"}},
      {{cs::Vec3f(0.25f, 0.5f, 0.0f)}, 11, 1, {"6 12 0", "12 0 0", "18 12 0"}},
      {{cs::Vec3f(0.0001f, 0.0f, -0.0001f)}, 11, 1, {"0 0 0"}},
      {{cs::Vec3f(0.5f, 0.5f, 0.0f), cs::Vec3f(0.0f, 0.5f, 0.5f)}, 11, 2, {"12 12 0", "0 12 12", "12 0 12"}},
      {{cs::Vec3f(0.5f, 0.5f, 0.0f), cs::Vec3f(0.0f, 0.0f, 0.0f)}, 11, 2, {"12 12 0", "0 0 0"}},
      {{cs::Vec3f(0.25f, 0.0f, 0.0f), cs::Vec3f(0.0f, 0.25f, 0.0f)},
       5,
       2,
       {"6 0 0", "0 6 0", "0 12 0", "0 18 0", "6 6 0"}},
      {{cs::Vec3f(0.5f, 0.0f, 0.0f), cs::Vec3f(0.0f, 0.5f, 0.0f), cs::Vec3f(0.0f, 0.0f, 0.5f)},
       11,
       3,
       {"12 0 0", "0 12 0", "0 0 12", "0 12 12", "12 0 12", "12 12 0", "12 12 12"}},
  };
  for (const Case& c : cases) {
    int32_t n = c.n_in;
    const std::vector<cs::Vec3f> got = complete(c.given, c.capacity, n);
    // Fatal, because the loop below takes its length from the expected list and would mean nothing
    // with another count.
    ASSERT_EQ(n, static_cast<int32_t>(c.want.size()));
    for (std::size_t k = 0; k < c.want.size(); ++k) EXPECT_EQ(text_of(got[k]), c.want[k]);
  }
  int32_t none = 0;
  std::vector<cs::Vec3f> list(3);
  cs::get_centring_vectors(none, rt::View1<cs::Vec3f>(list.data(), 3));
  EXPECT_EQ(none, 0);
}

// ---------------------------------------------------------------------------
// Closure
// ---------------------------------------------------------------------------

Ops close(const std::string& generators, int lattice_code, int32_t& n) {
  Ops o = read_ops(generators);
  rt::clear_error(cs::symm_error, cs::symm_error_message);
  // No closure has a count of -1, so a caller can see whether a failed call left n alone.
  n = -1;
  cs::close_reduced_generators(o.n, rt::View1<cs::Mat3i>(o.rot.data(), 48), rt::View1<cs::Vec3f>(o.tra.data(), 48),
                               lattice_code, n);
  return o;
}

TEST(CrystallographicSymmetryGen, ClosureOrderAndTranslations) {
  struct Case {
    const char* generators;
    int lattice_code;
    const char* closed;  // in order
  };
  // The identity leads each closed list though no generator names it, and an empty generator list
  // closes to it alone. For "-y,x,z-1/4" the shift is 3/4 in the cell; the square has 3/4 + 3/4 =
  // 1/2 and the cube 1/4, each modulo 1.
  const Case cases[] = {
      {"", 1, "x,y,z"},
      {"-y,x,z", 1, "x,y,z;-y,x,z;-x,-y,z;y,-x,z"},
      {"y,-x+y,-z", 1, "x,y,z;y,-x+y,-z;-x+y,-x,z;-x,-y,-z;-y,x-y,z;x-y,x,-z"},
      // Eighths stay eighths; a negative translation comes into the cell.
      {"-x+1/8,-y+1/8,z", 1, "x,y,z;-x+1/8,-y+1/8,z"},
      {"-y,x,z-1/4", 1, "x,y,z;-y,x,z+3/4;-x,-y,z+1/2;y,-x,z+1/4"},
      {"-x+1/2,-y+1/2,z", 4, "x,y,z;-x+1/2,-y+1/2,z"},
      // A threefold whose translation is a centring vector plus (0, 0, 1/3)
      // counts once: the products reduce by the centring vectors themselves.
      {"-y+2/3,x-y+1/3,z+2/3", 6, "x,y,z;-y+2/3,x-y+1/3,z+2/3;-x+y+1/3,-x+2/3,z+1/3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generators);
    int32_t n = 0;
    const Ops o = close(c.generators, c.lattice_code, n);
    ASSERT_FALSE(cs::symm_error) << cs::symm_error_message;
    {
      const Ops want = read_ops(c.closed);
      EXPECT_EQ(keys(o, n), keys(want, want.n));
    }
  }
}

TEST(CrystallographicSymmetryGen, ClosureLimits) {
  int32_t n = 0;
  // The fourfold and the diagonal threefold axis generate the 24 proper rotations of the cube,
  // which still fit. The mirror added in the next call doubles them to 48, and there n must keep
  // its -1.
  close("-y,x,z;z,x,y", 1, n);
  EXPECT_FALSE(cs::symm_error);
  EXPECT_EQ(n, 24);
  close("-y,x,z;z,x,y;-x,y,z", 1, n);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(std::string(rt::trim(cs::symm_error_message)), " Dimension of Table exceeded (II)");
  EXPECT_EQ(n, -1);
  // A generator that is no crystallographic rotation never closes.
  close("2x,y,z", 1, n);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(std::string(rt::trim(cs::symm_error_message)), " Dimension of Table exceeded (II)");
  // A shear has determinant 1, yet its powers x+2y, x+3y and so on never return to the identity,
  // so the size limit is what ends the search.
  close("x+y,y,z", 1, n);
  EXPECT_TRUE(cs::symm_error);
  EXPECT_EQ(std::string(rt::trim(cs::symm_error_message)), " Dimension of Table exceeded (II)");
}

}  // namespace
