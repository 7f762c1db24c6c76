// A whole refinement whose values are tied with multipliers 0.5, -1 and 2,
// and every file it writes read back against the listing: Ni3Sn
// (P 63/m m c, neutrons) with Ni on (x, 2x, 1/4) (y coded 2 on x's
// parameter), Sn and In sharing the 2c site (In's occupancy coded -1 on
// Sn's, In's B 0.5 on Ni's B) and Sn anisotropic with beta22 = beta11 and
// beta12 = beta11 / 2. The data are made by the independent generator of
// the recovery tests from the same structure without betas. Each value and
// esd of the final cycle's listing is found, to the digits each file
// prints, in the summary, the CIF (read by gemmi), the qzf file and the
// .dis listing of the distance run (whose atom table is the qzf file read
// back), with the control file's limits.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/run/run_refinement.h"
#include "refinement/run/run_wiring.h"
#include "refinement/state/global_state.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;

constexpr double eight_pi2 = 78.95683520871486;
constexpr double two_pi2 = 19.739208802178716;

struct Number {
  double value = 0.0, esd = 0.0;
  double half = 0.0;      // half a unit of the value's last printed digit
  double esd_half = 0.0;  // the same for the esd
};

// A number as the files write it: "0.67725(16)", "0.25000", "-1.2".
Number number(const std::string& text) {
  Number n;
  const std::size_t open = text.find('(');
  const std::string v = text.substr(0, open);
  n.value = std::stod(v);
  const std::size_t dot = v.find('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(v.size() - dot - 1);
  n.half = 0.5 * std::pow(10.0, -decimals);
  if (open != std::string::npos) {
    n.esd = std::stod(text.substr(open + 1)) * std::pow(10.0, -decimals);
    n.esd_half = n.half;
  }
  return n;
}

std::string field(const std::string& line, std::size_t at, std::size_t width) {
  if (at >= line.size()) return {};
  return std::string(rt::trim(rt::adjustl(line.substr(at, width))));
}

// The quantities of one atom the run writes: slots 1-5 (x, y, z, B, occ)
// and the six betas (slots 13-18).
using Values = std::map<int, Number>;

// The final cycle's listing (.out): value and esd of slots 1-5 from the
// last atom line of the label, of the betas from its last beta lines.
Values listing_values(const std::vector<std::string>& out, const std::string& label) {
  Values v;
  const std::string head = " " + rt::ftext(6, label);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::string& l = out[i];
    if (l.rfind(head, 0) != 0) continue;
    if (l.size() >= 9 + 25 * 5 - 1) {
      for (int s = 1; s <= 5; ++s) {
        const std::size_t at = 9 + 25 * static_cast<std::size_t>(s - 1);
        v[s] = {std::stod(l.substr(at, 8)), std::stod(l.substr(at + 16, 8)), 0.5e-5, 0.5e-5};
      }
    } else if (l.size() == 97 && i + 1 < out.size() && out[i + 1].rfind("       ", 0) == 0) {
      for (int q = 0; q < 6; ++q) {
        const std::string& r = q < 3 ? l : out[i + 1];
        const std::size_t at = 7 + 30 * static_cast<std::size_t>(q % 3);
        v[13 + q] = {std::stod(r.substr(at, 10)), std::stod(r.substr(at + 20, 10)), 0.5e-6, 0.5e-6};
      }
    }
  }
  return v;
}

// The summary (.sum): x, y, z with their esds x 1e5, B and occ with theirs
// x 1e3 (each esd cut to its integer), the betas x 1e4 over their esds.
Values summary_values(const std::vector<std::string>& sum, const std::string& label) {
  Values v;
  const std::string head = " " + rt::ftext(6, label) + " ";
  for (std::size_t i = 0; i < sum.size(); ++i) {
    const std::string& l = sum[i];
    if (l.rfind(head, 0) != 0) continue;
    if (l.find('(') != std::string::npos) {
      for (int s = 1; s <= 3; ++s) {
        const std::size_t at = 8 + 15 * static_cast<std::size_t>(s - 1);
        v[s] = {std::stod(l.substr(at, 8)), std::stod(l.substr(at + 9, 4)) * 1e-5, 0.5e-5, 1e-5};
      }
      for (int s = 4; s <= 5; ++s) {
        const std::size_t at = 53 + 12 * static_cast<std::size_t>(s - 4);
        v[s] = {std::stod(l.substr(at, 6)), std::stod(l.substr(at + 7, 3)) * 1e-3, 0.5e-3, 1e-3};
      }
    } else if (i + 1 < sum.size()) {
      for (int q = 0; q < 6; ++q) {
        const std::size_t at = 8 + 8 * static_cast<std::size_t>(q);
        v[13 + q] = {std::stod(l.substr(at, 8)) * 1e-4, std::stod(sum[i + 1].substr(at, 8)) * 1e-4, 0.5e-5, 0.5e-5};
      }
    }
  }
  return v;
}

// The qzf file: slots 1-5 from columns 19, 33, 47, 61 and 75 of the atom's
// record.
Values qzf_values(const std::vector<std::string>& qzf, const std::string& label) {
  Values v;
  for (const std::string& l : qzf) {
    if (l.rfind("Atom " + rt::ftext(6, label) + " ", 0) != 0) continue;
    for (int s = 1; s <= 5; ++s) v[s] = number(field(l, 18 + 14 * static_cast<std::size_t>(s - 1), 14));
  }
  return v;
}

// The .dis listing's atom table: x, y, z, B and occ to four decimals.
Values dis_table_values(const std::vector<std::string>& dis, const std::string& label) {
  Values v;
  for (const std::string& l : dis) {
    std::istringstream in(l);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    if (w.size() != 9 || w[0] != label || w[8] != "None") continue;
    for (int s = 1; s <= 5; ++s) v[s] = number(w[static_cast<std::size_t>(s + 1)]);
  }
  return v;
}

// The CIF read by gemmi: per label the texts of x, y, z, U and occupancy,
// and of U11 .. U23; and the reciprocal cell.
struct Cif_Report {
  std::map<std::string, std::vector<std::string>> site, aniso;
  double ra = 0.0, rc = 0.0;  // a* (= b*) and c*
};

Cif_Report read_cif(const std::string& file) {
  const klvr_test::ProcessResult r = klvr_test::run_python_code(
      "import sys, gemmi\n"
      "b = gemmi.cif.read(sys.argv[1]).find_block('Ni3Sn')\n"
      "for row in b.find('_atom_site_', ['label', 'fract_x', 'fract_y', 'fract_z', 'U_iso_or_equiv', "
      "'occupancy']):\n"
      "    print('site', ' '.join(row[i] for i in range(6)))\n"
      "for row in b.find('_atom_site_aniso_', ['label', 'U_11', 'U_22', 'U_33', 'U_12', 'U_13', 'U_23']):\n"
      "    print('aniso', ' '.join(row[i] for i in range(7)))\n"
      "c = [gemmi.cif.as_number(b.find_value('_cell_' + t)) for t in ['length_a', 'length_b', 'length_c', "
      "'angle_alpha', 'angle_beta', 'angle_gamma']]\n"
      "r = gemmi.UnitCell(*c).reciprocal()\n"
      "print('reciprocal', repr(r.a), repr(r.c))\n",
      {file});
  EXPECT_EQ(r.status, 0) << r.err;
  Cif_Report c;
  for (const std::string& l : klvr_test::split_lines(r.out)) {
    std::istringstream in(l);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    if (w.size() == 7 && w[0] == "site") c.site[w[1]] = {w.begin() + 2, w.end()};
    if (w.size() == 8 && w[0] == "aniso") c.aniso[w[1]] = {w.begin() + 2, w.end()};
    if (w.size() == 3 && w[0] == "reciprocal") {
      c.ra = std::stod(w[1]);
      c.rc = std::stod(w[2]);
    }
  }
  return c;
}

// The CIF's quantity in the listing's terms: B = 8 pi^2 U, the control
// file's occupancy = the site's over the share of the general position,
// beta_ij = 2 pi^2 a*_i a*_j U_ij.
std::optional<Number> cif_value(const Cif_Report& c, const std::string& label, int slot, double share) {
  const auto scaled = [](Number n, double f) {
    n.value *= f;
    n.esd *= f;
    n.half *= f;
    n.esd_half *= f;
    return n;
  };
  if (slot >= 13) {
    const auto a = c.aniso.find(label);
    if (a == c.aniso.end()) return std::nullopt;
    const int q = slot - 13;
    static constexpr int first[6] = {0, 1, 2, 0, 0, 1}, second[6] = {0, 1, 2, 1, 2, 2};
    const double r[3] = {c.ra, c.ra, c.rc};
    return scaled(number(a->second[static_cast<std::size_t>(q)]), two_pi2 * r[first[q]] * r[second[q]]);
  }
  const auto s = c.site.find(label);
  if (s == c.site.end()) return std::nullopt;
  const Number n = number(s->second[static_cast<std::size_t>(slot - 1)]);
  if (slot == 4) return c.aniso.count(label) ? std::nullopt : std::optional<Number>(scaled(n, eight_pi2));
  if (slot == 5) return scaled(n, share);
  return n;
}

void expect_same(const std::string& where, const Number& file, const Number& listed) {
  SCOPED_TRACE(where);
  EXPECT_NEAR(file.value, listed.value, file.half + listed.half + 1e-7);
  EXPECT_NEAR(file.esd, listed.esd, file.esd_half + listed.esd_half + 1e-7);
}

class TiedValuesRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string cwd = std::filesystem::current_path().string() + "/";
    klvr_test::write_file(
        "ni3sn_true.pcr",
        klvr_test::read_file(klvr_test::source_path("tests/refinement/output/fixtures/ni3sn_true.pcr")));
    const klvr_test::ProcessResult g = klvr_test::run_python(
        "tests/refinement/recovery/make_pattern.py", {cwd + "ni3sn_true.pcr", cwd + "ni3sn.dat", "--seed", "7"});
    ASSERT_EQ(g.status, 0) << g.err;
    klvr_test::write_file(
        "ties.pcr", klvr_test::read_file(klvr_test::source_path("tests/refinement/output/fixtures/ni3sn_tied.pcr")));
    run_identity.file_code = rt::ftext(512, "ties");
    install_run_modules();
    run_refinement(0);
    rt::close_all_units();
  }
};

// One quantity: atom, slot, its multiplier on its parameter, and the
// quantity it shares the parameter with (for the listing's own esd).
struct Tied {
  const char* label;
  int slot;
  double multiplier;
  const char* partner;  // "" when the parameter is the quantity's alone
  int partner_slot;
  double share;  // site multiplicity over the general one (24)
};

const std::vector<Tied>& tied() {
  static const std::vector<Tied> t{
      {"Ni1", 1, 1.0, "", 0, 0.25},       {"Ni1", 2, 2.0, "Ni1", 1, 0.25},      {"Ni1", 4, 1.0, "", 0, 0.25},
      {"In1", 4, 0.5, "Ni1", 4, 2 / 24.}, {"Sn1", 5, 1.0, "", 0, 2 / 24.},      {"In1", 5, -1.0, "Sn1", 5, 2 / 24.},
      {"Sn1", 13, 1.0, "", 0, 2 / 24.},   {"Sn1", 14, 1.0, "Sn1", 13, 2 / 24.}, {"Sn1", 16, 0.5, "Sn1", 13, 2 / 24.},
      {"Sn1", 15, 1.0, "", 0, 2 / 24.},
  };
  return t;
}

TEST_F(TiedValuesRun, EveryFileWritesTheListingsValueAndEsd) {
  const auto out = klvr_test::read_lines("ties.out");
  const auto sum = klvr_test::read_lines("ties.sum");
  const auto qzf = klvr_test::read_lines("ties_1.qzf");
  const auto dis = klvr_test::read_lines("ties_1.dis");
  const Cif_Report cif = read_cif("ties.cif");
  for (const Tied& t : tied()) {
    SCOPED_TRACE(std::string(t.label) + " slot " + std::to_string(t.slot) + " multiplier " +
                 std::to_string(t.multiplier));
    const Values listed = listing_values(out, t.label);
    ASSERT_TRUE(listed.count(t.slot));
    const Number l = listed.at(t.slot);
    ASSERT_GT(l.esd, 0.0);
    // The listing's own esd: |m| times its parameter's.
    if (*t.partner) {
      const Number p = listing_values(out, t.partner).at(t.partner_slot);
      EXPECT_NEAR(l.esd, std::fabs(t.multiplier) * p.esd, l.esd_half + std::fabs(t.multiplier) * p.esd_half + 1e-7);
    }
    const Values s = summary_values(sum, t.label);
    ASSERT_TRUE(s.count(t.slot));
    expect_same("summary", s.at(t.slot), l);
    const std::optional<Number> c = cif_value(cif, t.label, t.slot, t.share);
    if (t.slot != 4 || std::string(t.label) != "Sn1") {
      ASSERT_TRUE(c.has_value());
      expect_same("CIF", *c, l);
    }
    if (t.slot > 5) continue;
    const Values q = qzf_values(qzf, t.label);
    ASSERT_TRUE(q.count(t.slot));
    expect_same("qzf", q.at(t.slot), l);
    // The .dis table gives the structure read back from the qzf file: its
    // values to four decimals, without esds.
    const Values d = dis_table_values(dis, t.label);
    ASSERT_TRUE(d.count(t.slot));
    Number table = d.at(t.slot), read = q.at(t.slot);
    table.esd = read.esd = 0.0;
    expect_same(".dis table", table, read);
  }
  // The .dis listing quotes the qzf file's atom records as they are.
  for (const std::string& r : qzf) {
    if (r.rfind("Atom ", 0) != 0) continue;
    EXPECT_EQ(std::count(dis.begin(), dis.end(), "         " + r), 1) << r;
  }
}

// Jdi 3 with the control file's limits 3.5 and 100: the qzf file's DMAX
// record and the .dis listing take them, so Ni-Ni (2.56 A) and Ni-Sn
// (2.64 A), beyond the reset 2.5, are listed.
TEST_F(TiedValuesRun, DistanceRunTakesTheControlFilesLimits) {
  const auto qzf = klvr_test::read_lines("ties_1.qzf");
  EXPECT_EQ(std::count(qzf.begin(), qzf.end(), "DMAX   3.5000 100.0000"), 1);
  const std::string dis = klvr_test::read_file("ties_1.dis");
  EXPECT_NE(dis.find("    Distances less than  3.5000  to atom:  Ni1 "), std::string::npos);
  EXPECT_NE(dis.find("( Ni1 )-( Sn1 ):   2.64"), std::string::npos);
}

}  // namespace
