// Listings of the phase's selectable models in one pattern: additional
// peak shifts, strain models by Laue class, the Lorentzian mixing of
// anisotropic strain and the size models. The values were updated by the
// slot loop of apply_profile_shifts; here they are only listed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/format.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace {
// Unit 7 takes the output listing and unit 8, through sum below, the summary. Formats follow
// Fortran rules: items are consumed in order by the edit descriptors and a slash ends a line, so a
// change to an item list needs the same change in its format.
void out(std::string_view f, const rt::OutList& items) { rt::write_formatted(7, f, items); }
void sum(std::string_view f, const rt::OutList& items) { rt::write_formatted(8, f, items); }

// Models -9 to -2 are the ones size_model lists with hkl conditions; the others accepted here go
// to its slot table. Model 15 is listed, while 14, 0, -1 and -10 print nothing.
bool size_model_listed(int size_model) {
  return (size_model >= -9 && size_model <= -2) || size_model == 30 || size_model > 14;
}

// One header line of a Laue-class model and the slots listed under it.
struct Header {
  // The views point at string literals, which last for the whole run, so the returned vectors can
  // hold them without copying the text.
  std::string_view text;
  int first, count;
};

// Header lines of the Laue-class shift model (D2_ from slot 64, D4_ from
// slot 70) by class code.
std::vector<Header> shift_headers(int laue) {
  // Shared by classes 1, 2, -2 and 3, whose first five D4_ terms sit in slots 70 to 74. Names are
  // 25 columns apart, the width of one "3f8.4,1x" triplet.
  constexpr std::string_view d4_five =
      " =>        D4_400                   D4_040                   D4_004                   D4_220                 "
      "    D4_202 ";
  switch (laue) {
    case 1:
      // The longest case: six D2_ terms fill slots 64 to 69 and fifteen D4_ terms fill 70 to 84.
      // Other classes have fewer D2_ terms but still start D4_ at 70, so the slots between are
      // passed over.
      return {{" =>        D2_200              D2_020              D2_002              D2_011              D2_101    "
               "          D2_110",
               64, 6},
              {d4_five, 70, 5},
              {" =>        D4_022                   D4_211                   D4_121                   D4_112         "
               "            D4_310",
               75, 5},
              {" =>        D4_301                   D4_130                   D4_103                   D4_013         "
               "            D4_031",
               80, 5}};
    case 2:
      return {{" =>        D2_200              D2_020              D2_002              D2_101", 64, 4},
              {d4_five, 70, 5},
              {" =>        D4_022                   D4_121                   D4_301                   D4_103", 75, 4}};
    // Class -2 has as many slots as class 2 but other terms in some of them: slot 67 is D2_110
    // here and D2_101 there. The heading alone tells the reader which one is meant.
    case -2:
      return {{" =>        D2_200              D2_020              D2_002              D2_110", 64, 4},
              {d4_five, 70, 5},
              {" =>        D4_022                   D4_112                   D4_310                   D4_130", 75, 4}};
    case 3:
      return {{" =>        D2_200              D2_020              D2_002", 64, 3},
              {d4_five, 70, 5},
              {" =>        D4_022                 ", 75, 1}};
    case 4:
    case 5:
      return {
          {" =>        D2_200              D2_002", 64, 2},
          {" =>        D4_400                   D4_004                   D4_220                     D4_202 ", 70, 4}};
    case 6:
    case 7:
      return {
          {" =>        D2_200              D2_002", 64, 2},
          {" =>        D4_400                   D4_004                   D4_112                    D4_211 ", 70, 4}};
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
      return {{" =>        D2_200              D2_002", 64, 2},
              {" =>        D4_400                   D4_004                   D4_112", 70, 3}};
    case 13:
    case 14: return {{" =>        D2_200", 64, 1}, {" =>        D4_400                   D4_220", 70, 2}};
    // An unknown class gives an empty list, so the caller's loop prints no headings and no values.
    default: return {};
  }
}

// Header lines of the S_hkl strain model (from slot 18) by class code:
// the output-listing header, the summary header, the slots.
struct Strain_Header {
  // Both headings describe the same slots but fit different columns: the listing spaces names by
  // 25 for value, shift and deviation, the summary by 10 for one f10.5 field.
  std::string_view listing, summary;
  int first, count;
};

std::vector<Strain_Header> strain_headers(int laue) {
  // First row of classes 1, 2 and -2, in slots 18 to 22; their further rows go on from slot 23.
  // Unlike the shift model, the strain slots run without a gap, up to 32 for class 1.
  constexpr Strain_Header first_five{
      " =>         S_400                    S_040                    S_004                    S_220                  "
      "    S_202 ",
      " =>  S_400     S_040     S_004     S_220     S_202 ", 18, 5};
  switch (laue) {
    case 1:
      return {first_five,
              {" =>         S_022                    S_211                    S_121                    S_112          "
               "            S_310",
               " =>  S_022     S_211     S_121     S_112     S_310", 23, 5},
              {" =>         S_301                    S_130                    S_103                    S_013          "
               "            S_031",
               " =>  S_301     S_130     S_103     S_013     S_031", 28, 5}};
    case 2:
      return {first_five,
              {" =>         S_022                    S_121                    S_301                    S_103",
               " =>  S_022     S_121     S_301     S_103", 23, 4}};
    case -2:
      return {first_five,
              {" =>         S_022                    S_112                    S_310                    S_130",
               " =>  S_022     S_112     S_310     S_130", 23, 4}};
    // All six terms go on one row, slots 18 to 23, so first_five is not used here although its
    // names begin the row.
    case 3:
      return {
          {" =>         S_400                    S_040                    S_004                    S_220          "
           "            S_202                   S_022",
           " =>  S_400     S_040     S_004     S_220     S_202     S_022", 18, 6}};
    case 4:
    case 5:
      return {{" =>         S_400                    S_004                    S_220                    S_202",
               " =>  S_400     S_004     S_220     S_202", 18, 4}};
    case 6:
    case 7:
      return {{" =>         S_400                    S_004                    S_112                    S_211",
               " =>  S_400     S_004     S_112     S_211", 18, 4}};
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
      return {{" =>         S_400                    S_004                    S_112", " =>  S_400     S_004     S_112",
               18, 3}};
    case 13:
    case 14: return {{" =>         S_400                    S_220", " =>  S_400     S_220", 18, 2}};
    default: return {};
  }
}

// Lists one phase p in pattern k. lo and ls switch the output listing and the summary; records
// adds lines on unit 2. Values come from the parameter table, but shifts and deviations come from
// profile_shift_state, which is indexed by slot alone and refilled by each apply_profile_shifts
// call. Listing must therefore happen before the next phase or pattern is processed.
struct Model_Lister {
  int p, k;
  bool lo, ls, records;

  float v(int s) const { return phase_pattern_parameters.value(p, s, k); }
  float d(int s) const { return profile_shift_state.slot_shift[static_cast<std::size_t>(s)]; }
  float s(int s) const { return profile_shift_state.slot_sigma[static_cast<std::size_t>(s)]; }

  // 1X and the triplets of `count` slots from `first`, each "3Fw.d,1X".
  void triplet_line(int first, int count, std::string_view triplet = "3f8.4") const {
    rt::OutList l(" ");
    for (int slot = first; slot < first + count; ++slot) l.add(v(slot)).add(d(slot)).add(s(slot));
    out("(a," + std::to_string(count) + "(" + std::string(triplet) + ",1x))", l);
  }
  // Values, or standard deviations, of `count` slots on one line.
  void value_line(int unit, int first, int count, bool sigmas, std::string_view field,
                  std::string_view tag = {}) const {
    // The tag adds both an item and an "a," to the format, so the two stay in step: five slots
    // with "GSTR " give "(a,5f10.5)", and without a tag "(5f10.5)".
    rt::OutList l;
    if (!tag.empty()) l.add(tag);
    for (int slot = first; slot < first + count; ++slot) l.add(sigmas ? s(slot) : v(slot));
    const std::string f = "(" + std::string(tag.empty() ? "" : "a,") + std::to_string(count) + std::string(field) + ")";
    rt::write_formatted(unit, f, l);
  }
  // "n1 H + n2 K + n3 L = n4 n +/- n5" and the parameter of the condition.
  void condition_line(int unit, const std::array<std::int32_t, 5>& n, std::string_view what, int slot) const {
    rt::OutList l("   ", n[0], "H + ", n[1], "K + ", n[2], "L = ", n[3], "n +/- ", n[4], what, v(slot));
    // The listing also shows the shift, so it has three numbers after the text where the summary
    // has two. Any unit other than 7 is written to the summary.
    if (unit == 7) {
      l.add(d(slot)).add(s(slot));
      out("(a,i3,a,i3,a,i3,a,i3,a,i3,a,3f12.5)", l);
    } else {
      l.add(s(slot));
      sum("(a,i3,a,i3,a,i3,a,i3,a,i3,a,2f12.5)", l);
    }
  }

  void additional_shifts() const {
    const int mods = phase_model_state.mods(p);
    const bool free_shifts = mods == 1 || mods == 2;
    const bool conditions = mods >= -10 && mods <= -2 && mods != -102;
    // The model code is mapped to a class: 101 to 114 become 1 to 14, -102 becomes -2, and other
    // codes give 0, meaning no Laue class.
    const int laue = mods == -102 ? -2 : (mods >= 101 && mods <= 114 ? mods - 100 : 0);
    const auto& cond = phase_model_state.shift_cond_n(p);
    if (lo) {
      out("(//a/)", rt::OutList(" => Additional Shift Parameters"));
      if (free_shifts) {
        out("(a)", rt::OutList("    Shift1   delta   Sigma   Shift2   delta   Sigma   Shift3   delta   Sigma "));
        triplet_line(38, 3);
      } else if (laue != 0) {
        for (const Header& h : shift_headers(laue)) {
          out("(a)", rt::OutList(h.text));
          // Class 1 puts six triplets on its first row. With f8.4 that row would take 1 + 6 x 25 =
          // 151 columns; f7.3 brings it to 1 + 6 x 22 = 133.
          triplet_line(h.first, h.count, laue == 1 && h.first == 64 ? "3f7.3" : "3f8.4");
        }
      } else if (conditions) {
        // The negative code is also the number of conditions. For -3, cond[0] to cond[2] are
        // paired with slots 64, 65 and 66; the conditions count from zero and the slots from one.
        for (int i = 1; i <= -mods; ++i) condition_line(7, cond[i - 1], "   Shift-param:", 63 + i);
      }
      for (int i = 0; i < 3; ++i) out("(a)", rt::OutList(""));
    }
    if (ls) {
      sum("(/a/)", rt::OutList(" => Additional Shift Parameters"));
      if (free_shifts) {
        sum("(a)", rt::OutList(std::string(22, ' ') + " Shift1    Shift2    Shift3"));
        sum("(a,3f10.5)", rt::OutList(std::string(22, ' '), v(38), v(39), v(40)));
        sum("(a,3f10.5)", rt::OutList(std::string(22, ' '), s(38), s(39), s(40)));
      } else if (conditions) {
        for (int i = 1; i <= -mods; ++i) condition_line(8, cond[i - 1], "   Shift-param:", 63 + i);
      }
    }
  }

  // Uses slots 21 to 25, which the S_hkl and ten-parameter models also use with other meanings.
  // The caller runs it only when str is 0, so the two readings do not meet.
  void additional_strain() const {
    if (lo) {
      out("(//a//)", rt::OutList(" => Additional strain parameters:"));
      rt::OutList l(" ");
      for (int slot = 21; slot <= 25; ++slot) l.add(v(slot)).add(d(slot)).add(s(slot));
      out("(a,5(3f8.2,1x))", l);
      for (int i = 0; i < 3; ++i) out("(a)", rt::OutList(""));
    }
    if (ls) {
      sum("(/a/)", rt::OutList(" => Additional strain parameters ==>"));
      value_line(8, 21, 5, false, "f10.5");
      value_line(8, 21, 5, true, "f10.5");
    }
  }

  void size_model() const {
    const int model = phase_pattern_state.size_model(p);
    if (model >= -9 && model <= -2) {
      const auto& cond = phase_model_state.size_cond_n(p);
      if (lo) {
        out("(/a)", rt::OutList(" => Size-broadening parameters + hkl-conditions:"));
        // As with the shifts, the negated model is the number of conditions: -2 lists slots 51 and
        // 52 with cond[0] and cond[1].
        for (int i = 1; i <= -model; ++i) condition_line(7, cond[i - 1], "   Size-param:", 50 + i);
      }
      if (ls) {
        sum("(/a)", rt::OutList(" => Size-broadening parameters + hkl-conditions:"));
        for (int i = 1; i <= -model; ++i) condition_line(8, cond[i - 1], "   Size-param:", 50 + i);
      }
      return;
    }
    // The quadratic form multiplies slots 54 to 56 by 2kl, 2hl and 2hk: the
    // heading names them in that order.
    const std::string_view title = model == 30 ? " => Quadratic form coefficients (size): h2  k2  l2  2kl  2hl  2hk"
                                               : " => Spherical Harmonics coeff.(size):";
    if (lo) {
      out("(/a/)", rt::OutList(title));
      // Starts at 51, 54 and 57, three slots a line, so slots 51 to 59 are written under either
      // title.
      for (int first = 51; first <= 57; first += 3) {
        rt::OutList l;
        for (int slot = first; slot < first + 3; ++slot) l.add(v(slot)).add(d(slot)).add(s(slot));
        out("(3(1x,3f14.6))", l);
      }
    }
    if (ls) {
      sum("(/a/)", rt::OutList(title));
      for (int first = 51; first <= 57; first += 3) {
        rt::OutList l;
        for (int slot = first; slot < first + 3; ++slot) l.add(v(slot)).add(s(slot));
        sum("(3(1x,2f11.5))", l);
      }
    }
  }

  // A model with no entry in strain_headers leaves only the title lines, since each later loop
  // runs over the empty list.
  void laue_class_strain(int model) const {
    const std::vector<Strain_Header> headers = strain_headers(model);
    if (lo) {
      out("(/a/)", rt::OutList(" => Generalized S_HKL strain parameters:"));
      for (const Strain_Header& h : headers) {
        out("(a)", rt::OutList(h.listing));
        triplet_line(h.first, h.count);
      }
    }
    if (ls) {
      sum("(/a/)", rt::OutList(" => Generalized S_HKL strain parameters ==>"));
      for (const Strain_Header& h : headers) {
        sum("(a)", rt::OutList(h.summary));
        value_line(8, h.first, h.count, false, "f10.5");
        value_line(8, h.first, h.count, true, "f10.5");
      }
      if (records) {
        // A separate pass over the headers gives unit 2 a GSTR line followed by its SIGM line for
        // each row: six lines for class 1, two for class 13.
        for (const Strain_Header& h : headers) {
          value_line(2, h.first, h.count, false, "f10.5", "GSTR ");
          value_line(2, h.first, h.count, true, "f10.5", "SIGM ");
        }
      }
    }
  }

  // Ten parameters of slots 18 to 27 in two groups of five.
  void ten_strain_parameters(std::string_view listing_title, std::string_view summary_title, bool tagged) const {
    auto group = [this](int first) {
      rt::OutList l(" ");
      for (int slot = first; slot < first + 5; ++slot) l.add(v(slot)).add(d(slot)).add(s(slot));
      out("(a,5(3f8.2,1x))", l);
    };
    if (lo) {
      out("(//a//)", rt::OutList(listing_title));
      group(18);
      for (int i = 0; i < 3; ++i) out("(a)", rt::OutList(""));
      group(23);
    }
    if (ls) {
      sum("(/a/)", rt::OutList(summary_title));
      for (int first : {18, 23}) {
        value_line(8, first, 5, false, "f10.5");
        value_line(8, first, 5, true, "f10.5");
      }
      sum("(a)", rt::OutList(" "));
      if (records && tagged) {
        for (int first : {18, 23}) {
          value_line(2, first, 5, false, "f10.5", "GSTR ");
          value_line(2, first, 5, true, "f10.5", "SIGM ");
        }
      }
    }
  }

  // Slot 33 may have been repaired earlier in the slot loop. A negative value reset to 0.00001
  // with deviation 1 appears here as 0.0000 and 1.0000, beside the shift that caused it.
  void lorentzian_mixing() const {
    if (lo) {
      out("(/a)", rt::OutList(" =>   Lorentzian-Anisotropic-Strain Mixing Parameter"));
      out("(a,3f8.4)", rt::OutList("     ", v(33), d(33), s(33)));
    }
    if (ls) {
      sum("(/a)", rt::OutList(" =>   Lorentzian-Anisotropic-Strain Mixing Parameter"));
      sum("(a,2f8.4)", rt::OutList("     ", v(33), s(33)));
    }
  }

  // Reads slots 51 to 56, which size_model also prints, so both blocks show the same numbers when
  // both models are selected. The listing splits them into two lines of nine numbers; the summary
  // keeps six values on one line.
  void generalized_size() const {
    if (lo) {
      out("(//a//)", rt::OutList(" => Generalized size parameters ==>"));
      for (int first : {51, 54}) {
        rt::OutList l("  ");
        for (int slot = first; slot < first + 3; ++slot) l.add(v(slot)).add(d(slot)).add(s(slot));
        out("(a,9f12.4)", l);
      }
    }
    if (ls) {
      sum("(/a/)", rt::OutList(" => Generalized size parameters ==>"));
      value_line(8, 51, 6, false, "f10.4");
      value_line(8, 51, 6, true, "f10.4");
      sum("(a)", rt::OutList(" "));
      if (records) {
        // No tag is passed, so these unit 2 lines hold only six f10.4 numbers, values first and
        // deviations second. A reader must tell them apart by position.
        value_line(2, 51, 6, false, "f10.4");
        value_line(2, 51, 6, true, "f10.4");
      }
    }
  }
};

}  // namespace

void list_profile_models(int pattern, int phase, bool list_out, bool list_sum) {
  const int str = phase_control.str(phase);
  const int strain_model = phase_pattern_state.strain_model(phase);
  const int size_model = phase_pattern_state.size_model(phase);
  const int npr = phase_npr(phase, pattern);
  // The lister takes the phase first, the reverse of this function's arguments. Both are plain
  // integers, so a swap would compile and read the wrong slots. Records need the summary switch as
  // well as a positive rpa.
  const Model_Lister m{phase, pattern, list_out, list_sum, list_sum && run_control.rpa > 0};
  if (phase_control.sol(phase) != 0) m.additional_shifts();
  if (strain_model > 8 && str == 0) m.additional_strain();
  if (size_model_listed(size_model)) m.size_model();
  // str picks the generalized models: 1 strain, 2 size, 3 both, 4 spherical harmonics strain. For
  // 1 and 3 a nonzero strain_model is taken as the class code, and zero selects the ten-parameter
  // form. The order of the calls is the order of the blocks in the output.
  if (str == 1 || str == 3) {
    if (strain_model != 0) m.laue_class_strain(strain_model);
    else
      m.ten_strain_parameters(" => Generalized strain parameters:", " => Generalized strain parameters ==>", true);
  } else if (str == 4) {
    m.ten_strain_parameters(
        " => Spherical harmonics strain parameters:", " => Spherical harmonics strain parameters ==>", false);
  }
  if (strain_model != 0 && npr > 6) m.lorentzian_mixing();
  if (str == 2 || str == 3) m.generalized_size();
}

}  // namespace tessaro
