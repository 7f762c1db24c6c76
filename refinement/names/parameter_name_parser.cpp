// From a name back to the quantity it stands for. The suffix says the
// family ("_ph" and "_pat" a phase in a pattern, "_pat" alone a pattern
// global, "_ph" alone an atom or a propagation vector); the text before the
// suffix must then be a whole word of the family's table, a numbered word
// followed by its number, or, for atoms, a word followed by the label of
// an atom of the phase. Matching whole words keeps Strain10 from being
// taken for Strain1, Shf5 for Shf and X_RGB_O1 for X_ with a label RGB_O1.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "platform/runtime/units.h"
#include "refinement/names/name_composition.h"
#include "refinement/names/parameter_names.h"
#include "refinement/refinable_families.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace {

using namespace name_detail;
namespace su = klvr_string_utilities;

struct Word {
  std::string_view text;
  int slot;
};

// Words of the phase parameters, in table order (several share a slot).
constexpr Word phase_name_words[] = {
    {"Scale1", 1},     {"Scale", 1},     {"Scale2", 2},     {"Bover", 2},      {"Scale3", 3},    {"Sig-2", 3},
    {"U-left", 3},     {"U-cagl", 3},    {"Scale4", 4},     {"Sig-1", 4},      {"V-left", 4},    {"V-cagl", 4},
    {"Scale5", 5},     {"Sig-0", 5},     {"W-left", 5},     {"W-cagl", 5},     {"Cell_A", 6},    {"Cell_B", 7},
    {"Cell_C", 8},     {"Cell_D", 9},    {"Cell_E", 10},    {"Cell_F", 11},    {"Scale6", 12},   {"Or1", 12},
    {"Ext1", 13},      {"Or2", 13},      {"Ext2", 14},      {"Alpha0", 14},    {"Asym1", 14},    {"Ext3", 15},
    {"XTOF", 15},      {"X-left", 15},   {"X-tan", 15},     {"Ext4", 16},      {"YTOF", 16},     {"Y-left", 16},
    {"Y-cos", 16},     {"Ext5", 17},     {"ExtTOF", 17},    {"EtaPV", 17},     {"MPears", 17},   {"Ext6", 18},
    {"Strain1", 18},   {"Ext7", 19},     {"Strain2", 19},   {"Strain3", 20},   {"Strain4", 21},  {"Strain5", 22},
    {"Strain6", 23},   {"Strain7", 24},  {"Strain8", 25},   {"Strain9", 26},   {"Strain10", 27}, {"Strain11", 28},
    {"Strain12", 29},  {"Strain13", 30}, {"Strain14", 31},  {"Strain15", 32},  {"LorStr", 33},   {"Z1", 34},
    {"G-Size", 34},    {"Beta0", 35},    {"Asym2", 35},     {"Alpha1", 36},    {"Asym3", 36},    {"Beta1", 37},
    {"Asym4", 37},     {"Shift1", 38},   {"Shift2", 39},    {"Shift3", 40},    {"TOF_Abs1", 41}, {"SL_asym", 41},
    {"Shp1", 41},      {"TOF_Abs2", 42}, {"DL_asym", 42},   {"Shp2", 42},      {"U-Lam2", 43},   {"V-Lam2", 44},
    {"W-Lam2", 45},    {"Gam-2", 46},    {"U-Rght", 46},    {"Gam-1", 47},     {"V-Rght", 47},   {"Gam-0", 48},
    {"W-Rght", 48},    {"LStr", 49},     {"EtaRght0", 49},  {"LSiz", 50},      {"X-Rght", 50},   {"Z0", 51},
    {"L-Size", 51},    {"Size1", 51},    {"Size2", 52},     {"Size3", 53},     {"Size4", 54},    {"Size5", 55},
    {"Size6", 56},     {"Size7", 57},    {"Size8", 58},     {"Size9", 59},     {"Alph0t", 60},   {"Beta0t", 61},
    {"Alph1t", 62},    {"Beta1t", 63},   {"D2_Shf", 64},    {"D4_Shf", 70},    {"Shf", 64},      {"PO_MDol_", 85},
    {"PO_Frac_", 86},  {"phZero", 95},   {"phSyCos", 96},   {"phSySin", 97},   {"DHG2_ref", 98}, {"DHLo_ref", 99},
    {"Shft_ref", 100}, {"Scale7", 20},   {"Scale8", 21},    {"Scale9", 22},    {"Scale10", 23},  {"Scale11", 24},
    {"Scale12", 25},   {"Scale13", 26},  {"Scale14", 27},   {"Scale15", 28},   {"Scale16", 29},  {"Scale17", 30},
    {"Scale18", 31},   {"Scale19", 32},  {"Scale20", 33},   {"Scale21", 34},   {"Scale22", 36},  {"Scale23", 37},
    {"Scale24", 38},   {"Shape1", 17},   {"x-Lamb1_2", 35}, {"Chir_frac", 39},
};

// The slot of scale factor k (1 .. 24) of the integrated-intensity layout;
// the domain fraction "Dom_x" k stands in the slot of scale k + 1.
constexpr int scale_slot(int k) {
  if (k <= 5) return k;
  if (k == 6) return 12;
  if (k <= 21) return k + 13;
  return k + 14;
}
constexpr int domain_fractions = 23;

// Words of the phase table followed by a number: the slot of number k is
// first + step (k - 1), k from 1 to count.
struct Numbered_Word {
  std::string_view text;
  int first, step, count;
};
constexpr Numbered_Word numbered_phase_words[] = {
    {"D2_Shf", 64, 1, 6}, {"D4_Shf", 70, 1, 15}, {"Shf", 64, 1, 21}, {"PO_MDol_", 85, 2, 5}, {"PO_Frac_", 86, 2, 5},
};
constexpr bool is_numbered_word(std::string_view word) {
  for (const Numbered_Word& w : numbered_phase_words)
    if (w.text == word) return true;
  return false;
}

// The words of special reflections: slot last_labelled_slot + 3 g - offset.
struct Special_Word {
  std::string_view text;
  int offset;
};
constexpr Special_Word special_words[] = {{"DHG2_REF", 2}, {"DHLO_REF", 1}, {"SHFT_REF", 0}};

constexpr Word atom_name_words[] = {
    {"X_", 1},      {"Y_", 2},      {"Z_", 3},      {"Biso_", 4},   {"Occ_", 5},    {"C1_", 6},     {"Rx_", 6},
    {"Rmom_", 6},   {"Mr_", 6},     {"C2_", 7},     {"Ry_", 7},     {"RPhi_", 7},   {"ThRGB_", 7},  {"Mi_", 7},
    {"C3_", 8},     {"Rz_", 8},     {"RThet_", 8},  {"PhRGB_", 8},  {"HChi_", 8},   {"C4_", 9},     {"Ix_", 9},
    {"Imon_", 9},   {"Dm_In_", 9},  {"HPhi_", 9},   {"C5_", 10},    {"Iy_", 10},    {"IPhi_", 10},  {"TheIn_", 10},
    {"HThet_", 10}, {"C6_", 11},    {"Iz_", 11},    {"IThet_", 11}, {"PhiIn_", 11}, {"Mphas_", 12}, {"X_RGB_", 12},
    {"C7_", 13},    {"bet11_", 13}, {"Y_RGB_", 13}, {"C8_", 14},    {"bet22_", 14}, {"Z_RGB_", 14}, {"C9_", 15},
    {"bet33_", 15}, {"ChRGB_", 15}, {"bet12_", 16}, {"bet13_", 17}, {"bet23_", 18}, {"PhCon_", 9},  {"ThCon_", 10},
};  // then "FF" followed by k and "_": slot 18 + k

constexpr Word pattern_name_words[] = {
    {"Zero", 1},     {"SyCos", 2},    {"Dtt1", 2},      {"SySin", 3},       {"Dtt2", 3},   {"Ztherm", 4},
    {"Dtt1t", 5},    {"Dtt2t", 6},    {"Xcross", 7},    {"Wcross", 8},      {"Lambda", 9}, {"TOF_2Theta", 9},
    {"P0_mabs", 10}, {"Cp_mabs", 11}, {"Tau_mabs", 12}, {"Lambda_rat", 13},
};  // then "Bck_" followed by b: slot 14 + b

std::string upper(std::string_view s) { return su::u_case(s); }

constexpr char upper_char(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether an upper-cased text begins with the word, the word compared in
// upper case.
bool begins_with_word(std::string_view upper_text, std::string_view word) {
  if (upper_text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (upper_text[i] != upper_char(word[i])) return false;
  return true;
}
bool same_word(std::string_view upper_text, std::string_view word) {
  return upper_text.size() == word.size() && begins_with_word(upper_text, word);
}

bool all_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An integer of a stretch of the name, read as a free-format read takes
// it: leading blanks skipped, an optional sign, digits, then only blanks.
// Returns the read status: 0, iostat_end for an empty stretch,
// ioerr_bad_integer or ioerr_integer_overflow.
int read_integer(std::string_view s, int& v) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i == s.size()) return rt::iostat_end;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
  std::int64_t value = 0;
  std::size_t digits = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
    value = value * 10 + (s[i] - '0');
    if (value > INT_MAX) return rt::ioerr_integer_overflow;
  }
  if (digits == 0) return rt::ioerr_bad_integer;
  for (; i < s.size(); ++i)
    if (s[i] != ' ') return rt::ioerr_bad_integer;
  v = static_cast<int>(negative ? -value : value);
  return 0;
}

// The first atom of phase p whose label (trailing blanks dropped) is the
// text, case kept; 0 when none.
int atom_with_label(int p, std::string_view text) {
  if (text.empty()) return 0;
  const int first = first_atom(p);
  for (int a = first; a < first + atom_count(p); ++a)
    if (atom_texts.label[a - 1].trimmed() == text) return a;
  return 0;
}

struct Parse {
  Parameter_Locator& loc;
  std::int32_t& status;
  bool not_recognised() {
    loc = {};
    status = 1;
    return false;
  }
};

// The slot of the phase word that the text before the suffix is, or 0.
int phase_word_slot(std::string_view stem, int p, int t) {  // stem in upper case
  for (const Word& w : phase_name_words) {
    const bool special = w.slot >= 98;
    if (special) {
      // Only the editor's build decides these by the table, and only where
      // the table agrees with the layout: the first special reflection of
      // a phase without further labelled parameters.
      if (name_build.labelled_names || phase_control.furth(p) > 0 || phase_state.nsp_ref(p)(t) == 0) continue;
      if (stem.size() == w.text.size() + 1 && begins_with_word(stem, w.text) && stem.back() == '1') return w.slot;
      continue;
    }
    if (is_numbered_word(w.text)) continue;  // only with its number, below
    if (same_word(stem, w.text)) return w.slot;
  }
  // The number after a numbered word, or 0.
  auto number_after = [&](std::string_view word, int count) {
    if (stem.size() <= word.size() || !begins_with_word(stem, word)) return 0;
    const std::string_view rest = std::string_view(stem).substr(word.size());
    int k = 0;
    if (!all_digits(rest) || read_integer(rest, k) != 0 || k < 1 || k > count) return 0;
    return k;
  };
  for (const Numbered_Word& w : numbered_phase_words)
    if (const int k = number_after(w.text, w.count); k != 0) return w.first + w.step * (k - 1);
  if (const int k = number_after("Dom_x", domain_fractions); k != 0) return scale_slot(k + 1);
  return 0;
}

bool parse_phase_pattern(Parse& r, std::string_view s, std::size_t h, std::size_t pat) {
  Parameter_Locator& loc = r.loc;
  loc.family = name_family::phase_pattern;
  int p = 0, t = 0;
  if ((r.status = read_integer(s.substr(h + 3, pat - h - 3), p)) != 0) return false;
  loc.phase = p;
  if ((r.status = read_integer(s.substr(pat + 4), t)) != 0) return false;
  loc.pattern = t;
  if (p < 1 || p > run_phases() || t < 1 || t > run_patterns()) return r.not_recognised();
  const std::string stem = upper(s.substr(0, h));
  if (const int slot = phase_word_slot(stem, p, t); slot != 0) {
    loc.slot = slot;
    return true;
  }
  if (!name_build.labelled_names) return r.not_recognised();
  const int furth = std::clamp(phase_control.furth(p), 0, limits::mpar - 97);
  for (int k = 1; k <= furth; ++k) {
    const std::string_view label = atom_state.amplitude_name_at(p, k).trimmed();
    if (!label.empty() && stem == upper(label)) {
      loc.slot = 97 + k;
      return true;
    }
  }
  if (phase_state.nsp_ref(p)(t) != 0) {
    for (const Special_Word& w : special_words) {
      if (stem.size() <= w.text.size() || std::string_view(stem).substr(0, w.text.size()) != w.text) continue;
      const std::string_view rest = std::string_view(stem).substr(w.text.size());
      int g = 0;
      if (!all_digits(rest) || read_integer(rest, g) != 0 || g < 1) return r.not_recognised();
      const int slot = 97 + furth + 3 * g - w.offset;
      if (slot > limits::mpar) return r.not_recognised();
      loc.slot = slot;
      return true;
    }
  }
  return r.not_recognised();
}

bool parse_pattern_global(Parse& r, std::string_view s, std::size_t pat) {
  Parameter_Locator& loc = r.loc;
  loc.family = name_family::pattern_global;
  int t = 0;
  if ((r.status = read_integer(s.substr(pat + 4), t)) != 0) return false;
  loc.pattern = t;
  if (t < 1 || t > run_patterns()) return r.not_recognised();
  const std::string stem = upper(s.substr(0, pat));
  for (const Word& w : pattern_name_words)
    if (same_word(stem, w.text)) {
      loc.slot = w.slot;
      return true;
    }
  if (name_build.laue_names) {
    // The layout of an integrated-intensity pattern: efficiencies 1 .. 12,
    // absorption terms from 0 in slots 13 .. 40, the spectrum from 0 on.
    struct Laue_Word {
      std::string_view text;
      int first_slot, first_number, last_slot;
    };
    static constexpr Laue_Word laue_words[] = {
        {"LAUE_DEFF_", 1, 1, 12}, {"LAUE_ABS_", 13, 0, 40}, {"LAUE_FLUX_", 41, 0, limits::ngl}};
    for (const Laue_Word& w : laue_words) {
      if (stem.size() <= w.text.size() || stem.substr(0, w.text.size()) != w.text) continue;
      const std::string_view rest = std::string_view(stem).substr(w.text.size());
      int k = 0;
      if (!all_digits(rest) || read_integer(rest, k) != 0) return r.not_recognised();
      const int slot = w.first_slot + k - w.first_number;
      if (slot < w.first_slot || slot > std::min(w.last_slot, std::clamp(name_build.global_slots, 0, limits::ngl)))
        return r.not_recognised();
      loc.slot = slot;
      return true;
    }
  }
  if (stem.size() > 4 && stem.substr(0, 4) == "BCK_") {
    int b = 0;
    if ((r.status = read_integer(std::string_view(stem).substr(4), b)) != 0) return false;
    if (b < 0 || 14 + b > std::clamp(name_build.global_slots, 0, limits::ngl)) return r.not_recognised();
    loc.slot = 14 + b;
    return true;
  }
  return r.not_recognised();
}

bool parse_kvector(Parse& r, std::string_view s, std::size_t h) {
  Parameter_Locator& loc = r.loc;
  loc.family = name_family::kvector;
  loc.slot = s[1] == 'x' ? 1 : s[1] == 'y' ? 2 : 3;
  if (h == std::string_view::npos || s.size() < 3 || s[2] != '_' || h < 3) return r.not_recognised();
  int p = 0, v = 0;
  if ((r.status = read_integer(s.substr(h + 3), p)) != 0) return false;
  loc.phase = p;
  if ((r.status = read_integer(s.substr(3, h - 3), v)) != 0) return false;
  loc.vector = v;
  if (p < 1 || p > run_phases() || v < 1 || v > std::clamp(phase_control.nvk(p), 0, limits::n_eq))
    return r.not_recognised();
  return true;
}

bool parse_atom(Parse& r, std::string_view s, std::size_t h) {
  Parameter_Locator& loc = r.loc;
  if (h == std::string_view::npos) return r.not_recognised();
  loc.family = name_family::atom;
  int p = 0;
  if ((r.status = read_integer(s.substr(h + 3), p)) != 0) return false;
  loc.phase = p;
  if (p < 1 || p > run_phases() || phase_control.nat(p) <= 0) return r.not_recognised();
  const std::string_view body = s.substr(0, h);
  const std::string ubody = upper(body);
  // Every word the body begins with and whose rest is a label of the
  // phase; the longest such word decides (X_RGB_ over X_).
  std::size_t best_length = 0;
  for (const Word& w : atom_name_words) {
    const std::size_t n = w.text.size();
    if (n <= best_length || ubody.size() <= n || !begins_with_word(ubody, w.text)) continue;
    const int a = atom_with_label(p, body.substr(n));
    if (a == 0) continue;
    best_length = n;
    loc.atom = a;
    // A conical phase gives the magnetic phase to slot 8.
    loc.slot = (w.slot == 12 && w.text == "Mphas_" && phase_control.jbt(p) == 5) ? 8 : w.slot;
  }
  if (best_length > 0) return true;
  if (ubody.size() > 2 && ubody.substr(0, 2) == "FF") {
    const std::size_t u = body.find('_', 2);
    if (u == std::string_view::npos) return r.not_recognised();
    int k = 0;
    if ((r.status = read_integer(body.substr(2, u - 2), k)) != 0) return false;
    const int a = atom_with_label(p, body.substr(u + 1));
    if (k < 1 || 18 + k > limits::nat_p || a == 0) return r.not_recognised();
    loc.slot = 18 + k;
    loc.atom = a;
    return true;
  }
  return r.not_recognised();
}

}  // namespace

void parse_parameter_name(std::string_view name, Parameter_Locator& locator, std::int32_t& status) {
  locator = {};
  status = 0;
  Parse r{locator, status};
  const std::size_t lead = name.find_first_not_of(' ');
  if (lead == std::string_view::npos) {
    r.not_recognised();
    return;
  }
  const std::string_view s = rt::trim(name.substr(lead));
  // The suffixes stand at the end: the last "_pat", and the last "_ph"
  // before it, so that a label holding "_ph" does not split the name.
  const std::size_t pat = s.rfind("_pat");
  const std::size_t h =
      pat == std::string_view::npos ? s.rfind("_ph") : (pat == 0 ? std::string_view::npos : s.rfind("_ph", pat - 1));
  if (pat != std::string_view::npos && h != std::string_view::npos && h + 3 <= pat) {
    parse_phase_pattern(r, s, h, pat);
  } else if (pat != std::string_view::npos) {
    parse_pattern_global(r, s, pat);
  } else if (s.size() >= 2 && s[0] == 'K' && (s[1] == 'x' || s[1] == 'y' || s[1] == 'z')) {
    parse_kvector(r, s, h);
  } else {
    parse_atom(r, s, h);
  }
}

}  // namespace tessaro
