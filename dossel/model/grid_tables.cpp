// The term tables of the Laue classes that label the strain, size and
// shift grids, the captions of the grid dialogs and the layout look-up.
#include <array>
#include <cstdlib>

#include "dossel/model/parameter_grids.h"
#include "platform/runtime/format.h"

namespace dossel {

// The first layout with this grid number wins, and null means none. The pointer refers into the
// caller's vector and is valid only while that vector is alive and unchanged.
const Grid_Layout* find_layout(const std::vector<Grid_Layout>& layouts, int grid) {
  for (const Grid_Layout& l : layouts)
    if (l.grid == grid) return &l;
  return nullptr;
}

// The grid of a Laue-class model: its terms' labels and the unused value
// columns blank and locked with their boxes.
Grid_Layout class_terms_layout(int grid, const Class_Terms& t) {
  // Columns go in pairs: 2k - 1 holds the value of term k and 2k its box. With three labels and 8
  // columns, k = 4 finds no term, so column 7 gets a blank label and columns 7 and 8 are locked.
  Grid_Layout l{grid, t.columns};
  const int used = static_cast<int>(t.labels.size());
  for (int k = 1; 2 * k - 1 < t.columns; ++k) {
    if (k <= used) {
      l.labels.push_back({2 * k - 1, std::string(t.labels[static_cast<std::size_t>(k - 1)])});
    } else {
      l.labels.push_back({2 * k - 1, " "});
      l.read_only.push_back({2 * k - 1, 0});
      l.read_only.push_back({2 * k, 0});
    }
  }
  return l;
}

// ---- strain: quartic form

Class_Terms strain_quartic_terms(int code) {
  // The column count is stated apart from the labels because some classes have fewer terms than
  // pairs. A code outside the table gives no labels.
  switch (code) {
    case 1:
      return {{"S_400", "S_040", "S_004", "S_220", "S_202", "S_022", "S_211", "S_121", "S_112", "S_310", "S_301",
               "S_130", "S_103", "S_013", "S_031"},
              30};
    // The sign tells the two monoclinic settings apart: 2 (1 2/m 1) keeps the terms with an even
    // second index, -2 (1 1 2/m) those with an even third index.
    case 2: return {{"S_400", "S_040", "S_004", "S_220", "S_202", "S_022", "S_121", "S_301", "S_103"}, 18};
    case -2: return {{"S_400", "S_040", "S_004", "S_220", "S_202", "S_022", "S_112", "S_310", "S_130"}, 18};
    case 3: return {{"S_400", "S_040", "S_004", "S_220", "S_202", "S_022"}, 12};
    case 4:
    case 5: return {{"S_400", "S_004", "S_220", "S_202"}, 8};
    case 6:
    case 7: return {{"S_400", "S_004", "S_112", "S_211"}, 8};
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: return {{"S_400", "S_004", "S_112"}, 8};
    case 13:
    // Two terms in 8 columns, so class_terms_layout blanks and locks the last two pairs.
    case 14: return {{"S_400", "S_220"}, 8};
    default: return {};
  }
}

namespace {
// Options of the quartic Laue-class box: "-1", "1 2/m 1", "1 1 2/m", "mmm",
// "4/m", "4/mmm", "-3R", "-3mR", "-3", "-3m1", "-31m", "6/m", "6/mmm",
// "m3", "m3m".
constexpr std::array<int, 15> strain_codes = {1, 2, -2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
// Options of the size Laue-class box: "-1", "2/m", "-3mH", "m3", "m3m",
// "mmm", "6/m", "6/mmm", "-3H", "4/m", "4/mmm".
constexpr std::array<int, 11> size_codes = {22, 15, 16, 17, 17, 18, 19, 19, 20, 21, 21};
// Entries of the shift Laue-class box: "-1", "1 2/m 1", "1 1 2/m", "mmm",
// "4/m", "4/mmm", "-3R", "-3mR", "-3H", "-3m1", "-31m", "6/m", "6/mmm",
// "m3", "m3m".
constexpr std::array<int, 15> shift_codes = {101, 102, -102, 103, 104, 105, 106, 107,
                                             108, 109, 110,  111, 112, 113, 114};
// Runs parallel to shift_codes, entry by entry, and folds classes with the same terms onto one
// code: 107 onto 106, 109 to 112 onto 108, and 114 onto 113. 105 keeps its own code although its
// terms are those of 104.
constexpr std::array<int, 15> shift_representatives = {101, 102, -102, 103, 104, 105, 106, 106,
                                                       108, 108, 108,  108, 108, 113, 113};

// Options count from 1; an option outside the table, 0 included, gives code 0.
template <std::size_t N>
int code_of(const std::array<int, N>& codes, int option) {
  return option >= 1 && option <= static_cast<int>(N) ? codes[static_cast<std::size_t>(option - 1)] : 0;
}
// Gives the first option that has the code, or 0 when none has.
template <std::size_t N>
int option_of(const std::array<int, N>& codes, int code) {
  for (std::size_t i = 0; i < N; ++i)
    if (codes[i] == code) return static_cast<int>(i) + 1;
  return 0;
}
}  // namespace

int strain_class_code(int option) { return code_of(strain_codes, option); }
// Each strain code occurs once in its table, so option to code and back returns the same option.
int strain_class_option(int code) { return option_of(strain_codes, code); }

int strain_model_option(int str, int strain) {
  // Only the magnitude of str counts here. For example, str 0 gives 2 with strain 7, 3 with strain
  // 9 and 1 with strain 8; str 1 or -1 gives 3 with strain 0 and 4 with any other strain.
  if (std::abs(str) == 0 && strain == 7) return 2;
  if ((std::abs(str) == 0 && strain >= 9) || (std::abs(str) == 1 && strain == 0) || std::abs(str) == 3) return 3;
  if (std::abs(str) == 1 && strain != 0) return 4;
  return 1;
}

int size_model_option(int size) {
  // The ranges do not overlap: -5 gives 3, -1 gives 2 and 17 gives 4. Values between them or
  // beyond, such as 0, 2 to 14 or -10, give 1. The range 15 to 22 is that of the codes in
  // size_codes.
  if (size >= -9 && size <= -2) return 3;
  if (size == 1 || size == -1) return 2;
  if (size >= 15 && size <= 22) return 4;
  return 1;
}

// The sign matters here, unlike in strain_model_option: -1 qualifies and 1 does not.
bool generalised_size_formulation(int str) { return str == -1 || str == 2 || str == 3; }

// ---- size: spherical harmonics

Class_Terms size_harmonic_terms(int code) {
  Class_Terms t;
  switch (code) {
    case 22: t.labels = {"Y00", "Y20", "Y21+", "Y21-", "Y22+", "Y22-"}; break;
    case 15: t.labels = {"Y00", "Y22+", "Y22-", "Y20", "Y44+", "Y44-", "Y42+", "Y42-", "Y40"}; break;
    case 16: t.labels = {"Y00", "Y20", "Y40", "Y43-", "Y60", "Y63", "Y66+"}; break;
    case 17: t.labels = {"K00", "K41", "K61", "K62", "K81"}; break;
    case 18: t.labels = {"Y00", "Y20", "Y22+", "Y40", "Y42+", "Y44+"}; break;
    case 19: t.labels = {"Y00", "Y20", "Y40", "Y60", "Y66+", "Y66-"}; break;
    case 20: t.labels = {"Y00", "Y20", "Y40", "Y43+", "Y43-"}; break;
    case 21: t.labels = {"Y00", "Y20", "Y40", "Y44+", "Y44-", "Y60", "Y64+", "Y64-"}; break;
    default: return t;
  }
  // Each label gets its value and box columns, so these grids have no blank pair: the six terms of
  // code 22 make 12 columns. An unknown code returns earlier, without labels.
  t.columns = 2 * static_cast<int>(t.labels.size());
  return t;
}

int size_class_code(int option) { return code_of(size_codes, option); }
// Codes 17, 19 and 21 each serve two options and come back as the first: option 5 gives 17, which
// gives option 4.
int size_class_option(int code) { return option_of(size_codes, code); }

// ---- shifts: general formulation

Shift_Terms shift_general_terms(int mods) {
  Shift_Terms t;
  // The views point at string literals, which live as long as the program, so the labels may
  // outlast these two vectors.
  std::vector<std::string_view> second, fourth;
  switch (mods) {
    case 101:
      second = {"D2_200", "D2_020", "D2_002", "D2_011", "D2_101", "D2_110"};
      fourth = {"D4_400", "D4_040", "D4_004", "D4_220", "D4_202", "D4_022", "D4_211", "D4_121",
                "D4_112", "D4_310", "D4_301", "D4_130", "D4_103", "D4_013", "D4_031"};
      break;
    case 102:
      second = {"D2_200", "D2_020", "D2_002", "D2_101"};
      fourth = {"D4_400", "D4_040", "D4_004", "D4_220", "D4_202", "D4_022", "D4_121", "D4_301", "D4_103"};
      break;
    case -102:
      second = {"D2_200", "D2_020", "D2_002", "D2_110"};
      fourth = {"D4_400", "D4_040", "D4_004", "D4_220", "D4_202", "D4_022", "D4_112", "D4_310", "D4_130"};
      break;
    case 103:
      second = {"D2_200", "D2_020", "D2_002"};
      fourth = {"D4_400", "D4_040", "D4_004", "D4_220", "D4_202", "D4_022"};
      break;
    case 104:
    case 105:
      second = {"D2_200", "D2_002"};
      fourth = {"D4_400", "D4_004", "D4_220", "D4_202"};
      break;
    case 106:
    case 107:
      second = {"D2_200", "D2_002"};
      fourth = {"D4_400", "D4_004", "D4_112", "D4_211"};
      break;
    case 108:
    case 109:
    case 110:
    case 111:
    case 112:
      second = {"D2_200", "D2_002"};
      fourth = {"D4_400", "D4_004", "D4_112"};
      break;
    case 113:
    case 114:
      second = {"D2_200"};
      fourth = {"D4_400", "D4_220"};
      break;
    default: return t;
  }
  for (std::size_t i = 0; i < second.size(); ++i) {
    t.labels.push_back(second[i]);
    // Second-order terms are numbered by their place in the class's own list, so D2_002 is
    // coefficient 3 in class 103 but 2 in class 104.
    t.coefficients.push_back(static_cast<int>(i) + 1);
  }
  for (std::size_t i = 0; i < fourth.size(); ++i) {
    t.labels.push_back(fourth[i]);
    // Fourth-order terms start at 7 in every class, because the longest second-order list has six.
    // Class 104 uses coefficients 1, 2 and 7 to 10; class 101 uses 1 to 21.
    t.coefficients.push_back(static_cast<int>(i) + 7);
  }
  // The cubic classes keep a fourth, blank pair.
  t.columns = std::abs(mods) >= 113 ? 8 : 2 * static_cast<int>(t.labels.size());
  return t;
}

int shift_class_code(int entry) { return code_of(shift_codes, entry); }
int shift_class_representative(int entry) { return code_of(shift_representatives, entry); }
// The shift codes are all different, so this exactly undoes shift_class_code. A representative
// comes back as its own entry: entry 8 has representative 106, which is entry 7.
int shift_class_entry(int mods) { return option_of(shift_codes, mods); }

// ---- captions

std::string pattern_caption(int pattern) {
  // A blank after a single digit keeps the caption the same length for patterns 1 to 99: "Pattern
  // 5 " and "Pattern 12".
  return "Pattern " + (pattern >= 10 ? rt::fmt("(i2)", pattern) : rt::fmt("(i1)", pattern) + " ");
}

std::string phase_caption(int phase) { return "Phase " + rt::fmt("(i2)", phase); }

}  // namespace dossel
