// The settings of the four-circle, normal-beam, lifted-detector, axis and
// Laue routines against the frame equations evaluated by numpy from the
// matrices' definitions, for random reflections in float and in double.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "library/sxtal/sxtal_angles.h"
#include "tests/library/sxtal/sxtal_test_support.h"
#include "tests/support/oracle.h"

namespace sx = klvr_sxtal_angles;
using sxtal_test::cast;
using sxtal_test::Mat3;
using sxtal_test::Random;
using sxtal_test::Vec3;

namespace {

// Number of accepted settings wanted for each tag. A refused reflection is drawn again and does
// not count, and the test at the end demands exactly this number from the script.
constexpr int kSamples = 2000;

// Lines for the oracle: tag kind numbers...
struct Lines {
  std::ostringstream out;
  // Lines written so far per tag. It is both the stop condition of `fill` and, through its size,
  // the number of tags the script has to report.
  std::map<std::string, int> count;
  // Seventeen significant digits carry a double through text unchanged, so the script checks the
  // very values the routine returned and the double tolerance of 1e-10 stays meaningful.
  Lines() { out.precision(17); }
  // The order on a line is tag, kind, wavelength, nine UB elements, three indices, then the
  // angles. The kind decides how the angles are read: "fc" gets 2theta, omega, chi, phi, "nb" gets
  // gamma, omega, nu, and "lift" gets omega, chi, phi, gamma, nu.
  template <class T>
  void add(const std::string& tag, const std::string& kind, T lam, const Mat3<T>& ub, const Vec3<T>& h,
           std::initializer_list<T> angles) {
    out << tag << " " << kind << " " << static_cast<double>(lam);
    put(ub, h);
    for (T a : angles) out << " " << static_cast<double>(a);
    out << "\n";
    ++count[tag];
  }
  template <class T>
  void put(const Mat3<T>& ub, const Vec3<T>& h) {
    // Written row by row through the 1-based accessor, whatever the storage order of the matrix
    // is.
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) out << " " << static_cast<double>(ub(i, j));
    for (int i = 1; i <= 3; ++i) out << " " << static_cast<double>(h(i));
  }
};

// A UB matrix: a random rotation times an oblique B.
template <class T>
Mat3<T> random_ub(Random& r) {
  const Mat3<double> u = r.rotation();
  // B is upper triangular with diagonal elements of at least 0.1, so its determinant is at least
  // 0.001 and UB can always be inverted by `random_h`.
  const Mat3<double> b = Mat3<double>::rows(r.uniform(0.1, 0.3), r.uniform(-0.05, 0.05), r.uniform(-0.05, 0.05), 0,
                                            r.uniform(0.1, 0.3), r.uniform(-0.05, 0.05), 0, 0, r.uniform(0.1, 0.3));
  Mat3<double> ub;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) ub(i, j) = u(i, 1) * b(1, j) + u(i, 2) * b(2, j) + u(i, 3) * b(3, j);
  // The product is formed in double and rounded once here, so the float matrix is the nearest one
  // to an exact rotation times B.
  return cast<T>(ub);
}

// A reflection h of UB whose vector has lam |z| / 2 in [0.05, 0.97].
template <class T>
Vec3<T> random_h(Random& r, const Mat3<T>& ub, T lam) {
  const Mat3<double> ubd = cast<double>(ub);
  // h = UB^-1 z by Cramer's rule on the columns.
  const Vec3<double> dir = r.direction();
  // With |z| = x / lam the sine of theta is x / 2, so the upper end 1.94 gives 0.97. The margin
  // below 1 keeps float rounding from pushing a reflection out of the sphere.
  const double zn = r.uniform(0.1, 1.94) / static_cast<double>(lam);
  const Vec3<double> z(zn * dir(1), zn * dir(2), zn * dir(3));
  auto det = [](const Mat3<double>& m) {
    return m(1, 1) * (m(2, 2) * m(3, 3) - m(2, 3) * m(3, 2)) - m(1, 2) * (m(2, 1) * m(3, 3) - m(2, 3) * m(3, 1)) +
           m(1, 3) * (m(2, 1) * m(3, 2) - m(2, 2) * m(3, 1));
  };
  const double d = det(ubd);
  Vec3<double> h;
  for (int k = 1; k <= 3; ++k) {
    Mat3<double> m = ubd;
    // Column k is replaced by z, and the ratio of determinants is then component k of h. The
    // indices come out as real numbers, not integers.
    for (int i = 1; i <= 3; ++i) m(i, k) = z(i);
    h(k) = det(m) / d;
  }
  return cast<T>(h);
}

// Runs each routine on its own random reflections and appends the accepted results to `out`. The
// suffix `p` keeps float and double tags apart. One generator serves all sections in turn, so
// adding or reordering a section changes the samples of those after it.
template <class T>
void settings(const std::string& p, Lines& out, uint64_t seed) {
  Random r(seed);
  const sx::Orientation_Values no_orientation;
  const sx::Instrument_Values no_instrument;
  // A wavelength, a UB matrix and a reflection within the sphere.
  auto draw = [&] {
    // Wavelength and UB are drawn in statements of their own, which fixes the order in which the
    // generator is used; `random_h` then needs both.
    const T lam = static_cast<T>(r.uniform(0.5, 2.5));
    const Mat3<T> ub = random_ub<T>(r);
    return std::tuple<T, Mat3<T>, Vec3<T>>(lam, ub, random_h(r, ub, lam));
  };
  auto fill = [&](const std::string& tag, const std::function<bool(Lines&, const std::string&)>& one) {
    int tries = 0;
    // The lookup creates the tag's entry even if no setting is ever accepted, so a routine that
    // refuses everything still shows up as a missing tag. The cap of 40000 tries ends the loop in
    // that case.
    while (out.count[tag] < kSamples && tries < 20 * kSamples) {
      ++tries;
      // The returned flag is not used: progress is measured only by the count that an accepted
      // setting raises.
      one(out, tag);
    }
  };
  for (int mode = 1; mode <= 4; ++mode) {
    fill("mode" + std::to_string(mode) + p, [&](Lines& o, const std::string& tag) {
      const auto [lam, ub, h] = draw();
      T tt = 0, om = 0, chi = 0, phi = 0;
      int32_t err = 9;
      // Wavelength and UB are passed together with the mode, so the default orientation only fills
      // the argument and does not supply them.
      sx::angles_four_circle(no_orientation, no_instrument, h, tt, om, chi, phi, err, std::optional<T>(lam), &ub,
                             std::optional<int32_t>(mode));
      if (err != 0) return false;
      o.add(tag, "fc", lam, ub, h, {tt, om, chi, phi});
      return true;
    });
  }
  fill("bisecting" + p, [&](Lines& o, const std::string& tag) {
    const auto [lam, ub, h] = draw();
    T tt, om, chi, phi;
    int32_t err;
    // The routine takes the phi-frame vector, while the line records UB and h from which that
    // vector was made.
    sx::angles_bisecting(lam, sxtal_test::mul(ub, h), tt, om, chi, phi, err);
    if (err != 0) return false;
    o.add(tag, "fc", lam, ub, h, {tt, om, chi, phi});
    return true;
  });
  fill("at_psi" + p, [&](Lines& o, const std::string& tag) {
    const auto [lam, ub, h] = draw();
    const Vec3<T> z = sxtal_test::mul(ub, h);
    T tt, om, chi, phi;
    int32_t err;
    // The bisecting call has to come first: it supplies 2theta, which a turn about the scattering
    // vector leaves alone, and `angles_at_psi` then replaces the other three angles.
    sx::angles_bisecting(lam, z, tt, om, chi, phi, err);
    if (err != 0) return false;
    sx::angles_at_psi(h, z, static_cast<T>(r.uniform(-180, 180)), ub, om, chi, phi, err);
    if (err != 0) return false;
    o.add(tag, "fc", lam, ub, h, {tt, om, chi, phi});
    return true;
  });
  fill("normal_beam" + p, [&](Lines& o, const std::string& tag) {
    const auto [lam, ub, h] = draw();
    T g, om, nu;
    int32_t err;
    sx::angles_normal_beam(lam, sxtal_test::mul(ub, h), g, om, nu, err);
    if (err != 0) return false;
    // The range is tested here because gamma and gamma + 360 have the same sine and cosine and
    // would satisfy the same frame equations.
    EXPECT_TRUE(g >= 0 && g <= 180) << g;
    o.add(tag, "nb", lam, ub, h, {g, om, nu});
    return true;
  });
  fill("tilted" + p, [&](Lines& o, const std::string& tag) {
    const auto [lam, ub, h] = draw();
    // Here chi and phi are inputs, drawn over the full circle, and the routine solves for gamma,
    // omega and nu.
    const T chi = static_cast<T>(r.uniform(-180, 180)), phi = static_cast<T>(r.uniform(-180, 180));
    T g, om, nu;
    int32_t err;
    sx::angles_normal_beam_tilted(lam, sxtal_test::mul(ub, h), chi, phi, g, om, nu, err);
    if (err != 0) return false;
    o.add(tag, "lift", lam, ub, h, {om, chi, phi, g, nu});
    return true;
  });
  struct Signed {
    const char* name;
    const char* kind;
    int32_t sense;
    int32_t up;
  };
  // The plain case shares the kind "nb" with `angles_normal_beam`, so both are held to the same
  // equations. The reversed sense and the opposite vertical direction each have a kind of their
  // own.
  for (const Signed s : {Signed{"signed_plus", "nb", 1, 1}, Signed{"signed_minus", "nbm", -1, 1},
                         Signed{"signed_down", "nbup", 1, -1}}) {
    fill(s.name + p, [&](Lines& o, const std::string& tag) {
      const auto [lam, ub, h] = draw();
      // The sense is passed by reference and can be written by the routine, hence a fresh copy for
      // every reflection.
      int32_t sense = s.sense, err;
      T a[4];
      // The typed null pointer means no offsets, so the angles are the bare geometric ones. Only
      // the first three of the four results go on the line.
      sx::angles_normal_beam_signed(lam, ub, h, sense, rt::View1<T>(a, 4), err, static_cast<const Vec3<T>*>(nullptr),
                                    std::optional<int32_t>(s.up));
      if (err != 0) return false;
      o.add(tag, s.kind, lam, ub, h, {a[0], a[1], a[2]});
      return true;
    });
  }
  fill("fixed_nu" + p, [&](Lines& o, const std::string& tag) {
    const auto [lam, ub, h] = draw();
    // The detector lift is given and the crystal angles are solved for, the reverse of the tilted
    // case. Both write the same "lift" line.
    const T nu = static_cast<T>(r.uniform(-60, 60));
    T chi, phi, g, om;
    int32_t err;
    sx::angles_fixed_nu(lam, sxtal_test::mul(ub, h), nu, chi, phi, g, om, err);
    if (err != 0) return false;
    o.add(tag, "lift", lam, ub, h, {om, chi, phi, g, nu});
    return true;
  });
  fill("axis_rotation" + p, [&](Lines& o, const std::string& tag) {
    const auto [lam, ub, h] = draw();
    // Rounding gives whole-number axes. The null axis can come up among them; the routine refuses
    // it and another reflection is drawn.
    Vec3<T> uvw(static_cast<T>(std::round(r.uniform(-3.5, 3.5))), static_cast<T>(std::round(r.uniform(-3.5, 3.5))),
                static_cast<T>(std::round(r.uniform(-3.5, 3.5))));
    T psi, chi, phi, g, om, nu;
    int32_t err;
    sx::angles_axis_rotation(lam, sxtal_test::mul(ub, h), ub, uvw, psi, chi, phi, g, om, nu, err);
    if (err != 0) return false;
    o.add(tag, "lift", lam, ub, h, {om, chi, phi, g, nu});
    return true;
  });
  fill("laue" + p, [&](Lines& o, const std::string& tag) {
    const Mat3<T> ub = random_ub<T>(r);
    // Wavelength is a result here, so h is drawn as if it were 1, which only bounds |z| to between
    // 0.1 and 1.94.
    const Vec3<T> h = random_h(r, ub, T(1));
    T lam, g, nu;
    int32_t err = 0;
    sx::laue_wavelength_angles(sxtal_test::mul(ub, h), lam, g, nu, err);
    if (err != 0) return false;
    // Written by hand because the wavelength stands after h, among the results, where `add` would
    // put it in front of UB. The count must then be raised here too, or `fill` would run on to its
    // cap.
    o.out << tag << " laue";
    o.put(ub, h);
    o.out << " " << static_cast<double>(lam) << " " << static_cast<double>(g) << " " << static_cast<double>(nu) << "\n";
    ++o.count[tag];
    return true;
  });
}

}  // namespace

TEST(SxtalAnglesOracle, SettingsSatisfyTheFrameEquationsInFloatAndDouble) {
  Lines lines;
  settings<float>("_float", lines, 17);
  // The same seed starts both precisions on the same random sequence; they part once one of them
  // refuses a reflection that the other accepts.
  settings<double>("_double", lines, 17);
  klvr_test::write_file("settings.txt", lines.out.str());
  const auto r = klvr_test::run_python("tests/library/sxtal/oracles/frame_check.py", {"settings.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream in(r.out);
  int tags = 0;
  // The script answers with a tag, its largest deviation and its number of lines, repeated for
  // each tag.
  for (std::string tag; in >> tag;) {
    double worst;
    int n;
    in >> worst >> n;
    ++tags;
    const bool is_float = tag.find("_float") != std::string::npos;
    EXPECT_LT(worst, is_float ? 1e-4 : 1e-10) << tag << "\n" << r.out;
    // Fails when `fill` ran into its cap, which a small deviation alone would hide.
    EXPECT_EQ(n, kSamples) << tag;
  }
  // Catches a tag that has no line in the answer and so never reached the checks in the loop.
  EXPECT_EQ(static_cast<std::size_t>(tags), lines.count.size()) << r.out;
}
