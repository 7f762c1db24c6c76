// Listing of G_k and its irreps: elements in standard form, numerical
// matrices, the symbolic table and its phase constants.
#include <cmath>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "programs/normode/irreps.h"

namespace normode {

namespace {
namespace sym = klvr_crystallographic_symmetry;
namespace su = klvr_string_utilities;
namespace mg = klvr_math_general;

// The letters i, j and l are left out; i is reserved for a quarter turn. Once all 20 are consumed,
// a new constant shows " ?" unless it is i, -i or the negative of an earlier one.
constexpr std::string_view constant_letters = "abcdefghkmnopqrstuvw";
// Parallel to fraction_texts and fraction_letters: index 3 is 0.25, "1/4" and the letter s. A new
// entry must go into all three at the same position.
constexpr std::array<float, 11> fractions = {1.0f / 2, 1.0f / 3, 2.0f / 3, 1.0f / 4, 3.0f / 4, 1.0f / 6,
                                             5.0f / 6, 1.0f / 8, 3.0f / 8, 5.0f / 8, 7.0f / 8};
constexpr std::array<std::string_view, 11> fraction_texts = {"1/2", "1/3", "2/3", "1/4", "3/4", "1/6",
                                                             "5/6", "1/8", "3/8", "5/8", "7/8"};
constexpr std::string_view fraction_letters = "pqrstuvwxyz";
constexpr std::array<std::string_view, 3> component_names = {"kx", "ky", "kz"};

void line(int unit, std::string_view text) { rt::write_record(unit, text); }

int nint(float x) { return int(std::lround(x)); }

// The non-blank characters of a text, without the padding pack_string keeps.
std::string packed(std::string_view text) { return std::string(rt::trim(su::pack_string(text))); }

// The constants met so far, with the letters consumed.
struct Constants {
  // Both vectors belong to the caller and run in parallel: symbol[l] names phase[l]. Phases are
  // fractions of a full turn.
  std::vector<float>& phase;
  std::vector<std::string>& symbol;
  int letters_used = 0;

  // Registers a phase once, taking values within 0.001 as equal. A letter is consumed even if it
  // ends up unused: 0.125 gets " a", 0.625 then becomes "-a" and uses up b, and the next unrelated
  // phase is " c".
  void add(float p) {
    for (float q : phase)
      if (std::fabs(q - p) < 0.001f) return;
    std::string s = " ?";
    if (letters_used < int(constant_letters.size())) s[1] = constant_letters[letters_used];
    ++letters_used;
    if (std::fabs(p - 0.25f) < 0.001f) s = " i";
    if (std::fabs(p - 0.75f) < 0.001f) s = "-i";
    for (size_t l = 0; l < phase.size(); ++l) {
      // Half a turn apart means opposite sign, so the earlier symbol is reused with its sign
      // flipped. This comes last because it overrides the letter chosen above.
      if (std::fabs(std::fabs(phase[l] - p) - 0.5f) <= 0.001f) {
        s = std::string(symbol[l][0] != '-' ? "-" : " ") + symbol[l][1];
        break;
      }
    }
    phase.push_back(p);
    symbol.push_back(s);
  }
  // Uses the same tolerance as add. The pointer refers into the vector, so a later add can
  // invalidate it, and null means that the phase was not registered.
  const std::string* find(float p) const {
    for (size_t l = 0; l < phase.size(); ++l)
      if (std::fabs(phase[l] - p) < 0.001f) return &symbol[l];
    return nullptr;
  }
};

// Text cell of a matrix element in the numerical listing.
std::string element_cell(float re, float im) {
  std::string cell;
  const bool re_int = mg::zbelongn(re), im_int = mg::zbelongn(im);
  if (mg::negligibler(im)) {
    cell = re_int ? rt::fmt("(a,i4)", std::string_view("    "), int32_t(nint(re))) : rt::fmt("(f8.4)", re);
    cell = packed(cell);
    if (re >= 0.0f) cell = " " + cell;
  } else if (im > 0.0f) {
    if (re_int && im_int) {
      cell = mg::negligibler(re) ? "" : rt::fmt("(i4,a)", int32_t(nint(re)), std::string_view("+"));
      cell = std::string(rt::trim(cell)) +
             (nint(im) == 1 ? " i" : rt::fmt("(i4,a)", int32_t(nint(im)), std::string_view("i")));
    } else {
      cell = rt::fmt("(f8.4,a)", re, std::string_view("+")) + rt::fmt("(f8.4,a)", im, std::string_view("i"));
    }
    cell = packed(cell);
    if (re >= 0.0f || mg::negligibler(re)) cell = " " + cell;
  } else {
    if (re_int && im_int) {
      cell = mg::negligibler(re) ? "" : rt::fmt("(i4)", int32_t(nint(re)));
      cell = std::string(rt::trim(cell)) +
             (nint(im) == -1 ? "-i" : rt::fmt("(i4,a)", int32_t(nint(im)), std::string_view("i")));
    } else {
      // The minus sign of the imaginary part acts as separator, so packing may drop the blank:
      // -0.5 with im = -0.866 gives "-0.5000-0.8660i".
      cell = rt::fmt("(f8.4,a)", re, std::string_view(" ")) + rt::fmt("(f8.4,a)", im, std::string_view("i"));
    }
    cell = packed(cell);
    if (re > 0.0f) cell = " " + cell;
  }
  return cell;
}

// Writes text into the field of width w at position pos (1-based) of the
// row, left-aligned; a text longer than the field fills it with asterisks.
void put_field(std::string& row, int pos, int w, const std::string& text) {
  // The row is written without a bounds check, so the caller must keep pos + w - 1 within its
  // length.
  const std::string f = int(text.size()) <= w ? text : std::string(w, '*');
  for (int c = 0; c < int(f.size()); ++c) row[pos - 1 + c] = f[c];
}
}  // namespace

// Writes plain on each call, element if it is given, and oriented only if rotation_text is given
// as well. Each translation shrinks to one letter of fraction_letters.
void seitz_symbol(std::string_view xyz, std::string& plain, const std::string* rotation_text, std::string* oriented,
                  std::string* element) {
  std::string intsym(40, ' ');
  sym::symmetry_symbol_xyz(xyz, intsym);
  intsym = rt::adjustl(intsym);
  if (element) *element = intsym;
  const std::string rot = intsym[0] == '-' ? intsym.substr(0, 3) : " " + intsym.substr(0, 2);
  const std::string text(rt::trim(xyz));
  const size_t c1 = text.find(','), c2 = text.rfind(',');
  std::array<std::string, 3> parts;
  // Without two separate commas the parts stay empty and all three translations come out as 0.
  if (c1 != std::string::npos && c2 != c1) {
    parts = {text.substr(0, c1), text.substr(c1 + 1, c2 - c1 - 1), text.substr(c2 + 1)};
  }
  std::string comps;
  for (const std::string& part : parts) {
    std::string comp = " 0";
    const size_t slash = part.find('/');
    // The fraction is read as sign, digit, slash, digit, hence the two characters needed ahead of
    // the slash. "x+1/2" gives " p" and "z-1/4" gives "-s"; a component without a tabulated
    // fraction stays " 0".
    if (slash != std::string::npos && slash >= 2 && slash + 1 < part.size()) {
      const std::string four = part.substr(slash - 2, 4);
      for (size_t f = 0; f < fraction_texts.size(); ++f) {
        if (four.substr(1, 3) == fraction_texts[f]) {
          comp = std::string(1, four[0] == '+' ? ' ' : four[0]) + fraction_letters[f];
          break;
        }
      }
    }
    comps += comp;
  }
  plain = packed("{" + rot + "|" + comps + "}");
  // Only the text before the arrow is used. The brackets and the first two commas are replaced so
  // that, after packing, "(1,0,0)" reads "_100"; the translation part is taken from plain.
  if (rotation_text && oriented) {
    std::string r = *rotation_text;
    const size_t arrow = r.find("->");
    if (arrow != std::string::npos) r = r.substr(0, arrow);
    r = rt::adjustl(r);
    int commas = 0;
    for (char& ch : r) {
      if (ch == '(') ch = '_';
      else if (ch == ')')
        ch = ' ';
      else if (ch == ',' && commas < 2) {
        ch = ' ';
        ++commas;
      }
    }
    const size_t bar = plain.find('|');
    *oriented = rt::ftext(15, "{" + packed(r) + (bar == std::string::npos ? "" : plain.substr(bar)));
  }
}

// Tries three forms in turn and keeps the first that get_fraction_2dig can express: p itself, a
// multiple of one component of k, or such a multiple plus a tabulated fraction. An empty result
// means that none fitted.
std::string phase_exponent_text(float p, const Vec3f& k) {
  const std::string none = "***/**";
  std::string text;
  std::string f = su::get_fraction_2dig(p);
  if (f != none) text = rt::trim(rt::adjustl(f));
  for (int j = 1; j <= 3 && text.empty(); ++j) {
    // Components near zero are skipped because p is divided by them.
    if (std::fabs(k(j)) <= 0.001f) continue;
    f = su::get_fraction_2dig(p / k(j));
    if (f != none) text = std::string(rt::trim(rt::adjustl(f))) + "." + std::string(component_names[j - 1]);
  }
  for (int j = 1; j <= 3 && text.empty(); ++j) {
    if (std::fabs(k(j)) <= 0.001f) continue;
    for (size_t n = 0; n < fractions.size() && text.empty(); ++n) {
      // With p = 0.6234 and k(1) = 0.2468, taking off 1/2 leaves 0.1234, whose ratio 0.5 gives
      // "1/2.kx+1/2". The first component and fraction that fit win.
      f = su::get_fraction_2dig((p - fractions[n]) / k(j));
      if (f != none)
        text = std::string(rt::trim(rt::adjustl(f))) + "." + std::string(component_names[j - 1]) + "+" +
               std::string(fraction_texts[n]);
    }
  }
  if (!text.empty() && text[0] == '+') text[0] = ' ';
  return std::string(rt::trim(rt::adjustl(text)));
}

// Besides printing, this changes gk_data: translations are reduced, matrix phases corrected to
// match, and constants, determinants and characters filled in. A second call finds reduced
// translations, so the matrices stay as they are apart from rounding, but gk_phase becomes zero.
void list_little_group_irreps(int unit) {
  Little_Group_Irreps& g = gk_data;
  const Vec3f& k = g.kvec;
  line(unit, "");
  line(unit, " ---------------------------------------------------------- ");
  rt::write_formatted(unit, "(a,i3)",
                      rt::OutList(std::string_view(" => Number of elements of G_k: "), int32_t(g.n_gk)));
  rt::write_formatted(
      unit, "(a,i3)",
      rt::OutList(std::string_view(" => Number of irreducible representations of G_k: "), int32_t(g.n_irreps)));
  rt::OutList dims(std::string_view(" => Dimensions: "));
  for (int i = 1; i <= g.n_irreps; ++i) dims.add(int32_t(g.irrep_dim[i - 1]));
  rt::write_formatted(unit, "(a,24i2)", dims);
  line(unit, "");
  line(unit, " => Symmetry elements of G_k and irreps:");
  line(unit, "    Symmetry elements reduced to the standard form (positive translations < 1) ");
  line(unit, "    The matrices of IRreps have been multiplied by the appropriate phase factor");
  line(unit, "");
  // Constants works directly on these vectors, so symbols of an earlier listing must go before the
  // letters start again at a.
  g.const_phase.clear();
  g.const_symbol.clear();
  Constants constants{g.const_phase, g.const_symbol};
  std::array<std::string, max_group_order> rotation_texts;
  for (int e = 1; e <= g.n_gk; ++e) {
    // The reference makes the reduced translation replace the input one. s records the whole cells
    // added: -0.25 becomes 0.75 with s = 1, and 1.5 becomes 0.5 with s = -1.
    Vec3f& t = g.gk_trans[e - 1];
    Vec3f s(0.0f, 0.0f, 0.0f);
    for (int i = 1; i <= 3; ++i) {
      while (t(i) < 0.0f) {
        t(i) += 1.0f;
        s(i) += 1.0f;
      }
      // This loop must come second: a tiny negative value such as -1e-9 rounds to exactly 1 in the
      // loop above and is brought back to 0 here.
      while (t(i) >= 1.0f) {
        t(i) -= 1.0f;
        s(i) -= 1.0f;
      }
    }
    // Shifting an operator by the lattice vector s multiplies its matrix by exp(2 pi i k.s). For k
    // = (0.5, 0, 0) and s = (1, 0, 0) the phase is 0.5, a factor of -1.
    g.gk_phase[e - 1] = k(1) * s(1) + k(2) * s(2) + k(3) * s(3);
    g.gk_xyz[e - 1] = std::string(30, ' ');
    sym::get_symsymbi(g.gk_rot[e - 1], t, g.gk_xyz[e - 1]);
    std::string& rtext = rotation_texts[e - 1];
    rtext = std::string(30, ' ');
    sym::get_symkov(g.gk_rot[e - 1], rtext);
    std::string plain, element;
    g.gk_seitz[e - 1] = std::string(15, ' ');
    seitz_symbol(g.gk_xyz[e - 1], plain, &rtext, &g.gk_seitz[e - 1], &element);
    g.gk_intsym[e - 1] = element;
    rt::write_formatted(
        unit, "(a,a10,a,a25,3a)",
        rt::OutList(std::string_view(" -> "), std::string_view(g.gk_symbol[e - 1].str()), std::string_view(":  "),
                    std::string_view(g.gk_xyz[e - 1]), std::string_view(": "),
                    std::string_view(rtext + "  Int. symbol: "), std::string_view(rt::trim(g.gk_intsym[e - 1]))));
    rt::write_formatted(
        unit, "(a,f8.4)",
        rt::OutList(std::string_view("    Phase factor for correcting input data:"), g.gk_phase[e - 1]));
    for (int i = 1; i <= g.n_irreps; ++i) {
      rt::write_formatted(unit, "(a,i2,a)",
                          rt::OutList(std::string_view("    Matrix of IRrep("), int32_t(i), std::string_view("):")));
      const int d = g.irrep_dim[i - 1];
      for (int a = 1; a <= d; ++a) {
        std::string row(20, ' ');
        for (int b = 1; b <= d; ++b) {
          float& ph = g.irrep_mat_phase(a, b, i, e);
          // Subtracting the floor brings the sum into one turn: 0.75 with a correction of -0.5
          // gives 10.25, then 0.25. Adding 10 also absorbs a rounding remainder like -1e-8, which
          // would otherwise land next to 1.
          const float p = ph + g.gk_phase[e - 1] + 10.0f;
          ph = p - std::floor(p);
          const float m = g.irrep_mat_mod(a, b, i, e);
          const double angle = 2.0 * M_PI * double(ph);
          const float re = float(m * std::cos(angle)), im = float(m * std::sin(angle));
          // Real elements are printed as numbers and need no symbol. All constants are collected
          // in this pass, so the table below can look them up.
          if (std::fabs(im) > 0.001f) constants.add(ph);
          row += " " + std::string(rt::trim(element_cell(re, im))) + " ";
        }
        line(unit, row);
      }
    }
  }
  // The symbolic table.
  line(unit, "");
  line(unit, "");
  const std::string rule = "    " + std::string(77, '=');
  line(unit, rule);
  line(unit, "    Writing of Irreps matrices in symbolic form:  Module:Phase (fractions of 2pi)");
  line(unit, "    Numeric values of symbols a,b,c,d, ... are given at the end of the table     ");
  line(unit, rule);
  line(unit, "   ");
  line(unit, "   In this section the translations associated to Seitz symbols are simplified as");
  rt::OutList ft, fl;
  for (size_t n = 0; n < fraction_texts.size(); ++n) {
    ft.add(fraction_texts[n]);
    fl.add(fraction_letters.substr(n, 1));
  }
  rt::write_formatted(unit, "(6x,11(a3,2x))", ft);
  rt::write_formatted(unit, "(6x,11(a3,2x))", fl);
  line(unit, "   ");
  line(unit, "    The rotational part of Seitz symbols contains information about the orientation as ");
  line(unit, "   defined in Kovalev. The international symbols may be truncated (for format reasons) in");
  line(unit, "   the table below. The complete international symbols can be found in the previous list.");
  line(unit, "");
  std::string dashes;
  for (int e = 0; e <= g.n_gk; ++e) dashes += "--------------";
  line(unit, dashes);
  line(unit, "  Ireps               Symmetry operators ->");
  std::string l1 = "    v     ", l2 = "    v     ", l3 = "    v     ";
  for (int e = 1; e <= g.n_gk; ++e) {
    l1 += rt::ftext(14, g.gk_intsym[e - 1]);
    l2 += rt::ftext(14, g.gk_seitz[e - 1]);
    l3 += rt::fmt("(a,i2,a)", std::string_view("   Symm("), int32_t(e), std::string_view(")   "));
  }
  line(unit, l1);
  line(unit, l2);
  line(unit, l3);
  line(unit, dashes);
  for (int i = 1; i <= g.n_irreps; ++i) {
    line(unit, "");
    const int d = g.irrep_dim[i - 1];
    // Splits the 14-character column of an element among d entries. For d = 1, 2, 3, 4 and 6 the
    // field width w is 12, 6, 4, 3 and 2, so d * w + 2 is 14 and the rows stay under the headings.
    const int f = 11 / d, w = f + 1, h = f / 2 + 1;
    for (int a = 1; a <= d; ++a) {
      std::string text(800, ' ');
      for (int e = 1; e <= g.n_gk; ++e) {
        for (int b = 1; b <= d; ++b) {
          const int pos = 1 + (e - 1) * (d * w + 2) + (b - 1) * w;
          // put_field does not check the row length, so fields past its end are skipped. At 14
          // characters per element, 48 elements take 672 of the 800.
          if (pos + w - 1 > int(text.size())) continue;
          const float m = g.irrep_mat_mod(a, b, i, e), ph = g.irrep_mat_phase(a, b, i, e);
          const double angle = 2.0 * M_PI * double(ph);
          const float re = float(m * std::cos(angle)), im = float(m * std::sin(angle));
          std::string cell;
          if (mg::negligibler(im)) {
            cell =
                mg::zbelongn(re) ? rt::fmt("(i" + std::to_string(h) + ")", int32_t(nint(re))) : rt::fmt("(f6.3)", re);
          } else {
            // The lookup may fail, because the test for a real element here differs from the one
            // used when collecting constants; the entry then shows " ?".
            const std::string* symbol = constants.find(ph);
            const std::string sym_text = symbol ? *symbol : " ?";
            if (mg::zbelongn(m)) cell = rt::fmt("(a" + std::to_string(h) + ")", std::string_view(sym_text));
            else
              cell = rt::fmt("(f4.1,a,a)", m, std::string_view(":"), std::string_view(sym_text));
          }
          put_field(text, pos, w, cell);
        }
      }
      // The label takes 11 characters, as many as the blanks before the further rows, so the rows
      // of one matrix line up.
      if (a == 1)
        rt::write_formatted(unit, "(a,i2,a,a)",
                            rt::OutList(std::string_view(" IRrep("), int32_t(i), std::string_view("):"),
                                        std::string_view(rt::trim(text))));
      else
        line(unit, "           " + text);
    }
  }
  // The constants.
  line(unit, " ");
  line(unit, " ");
  line(unit, " --------------------------------------------------------------");
  line(unit, " List of constants and phase factors defined in the above table");
  line(unit, " --------------------------------------------------------------");
  line(unit, " ");
  rt::write_formatted(unit, "(a,3(f8.5,a))",
                      rt::OutList(std::string_view(" The propagation vector is k=("), k(1), std::string_view(","), k(2),
                                  std::string_view(","), k(3), std::string_view(")")));
  for (size_t c = 0; c < g.const_phase.size(); ++c) {
    const float p = g.const_phase[c];
    const std::string head = "  Phase factor: " + g.const_symbol[c] + " = exp{2.pi.i.";
    const double angle = 2.0 * M_PI * double(p);
    const float cs = float(std::cos(angle)), sn = float(std::sin(angle));
    const std::string exponent = phase_exponent_text(p, k);
    if (!exponent.empty())
      rt::write_formatted(
          unit, "(a,f8.5,a,2(f8.5,a),a)",
          rt::OutList(std::string_view(head), p, std::string_view("} = ("), cs, std::string_view(","), sn,
                      std::string_view(")     Exponent(fraction 2pi) = "), std::string_view(exponent)));
    else
      rt::write_formatted(unit, "(a,f8.5,a,2(f8.5,a))",
                          rt::OutList(std::string_view(head), p, std::string_view("} = ("), cs, std::string_view(","),
                                      sn, std::string_view(")  ")));
  }
  // Results for the later parts.
  for (int e = 1; e <= g.n_gk; ++e) {
    g.gk_det[e - 1] = klvr_math_3d::determ_a_i(g.gk_rot[e - 1]);
    for (int i = 1; i <= g.n_irreps; ++i) {
      // The character is the sum over the diagonal. It uses the corrected phases, so this loop has
      // to follow the one that reduces the translations.
      double re = 0.0, im = 0.0;
      for (int a = 1; a <= g.irrep_dim[i - 1]; ++a) {
        const double m = g.irrep_mat_mod(a, a, i, e), angle = 2.0 * M_PI * double(g.irrep_mat_phase(a, a, i, e));
        re += m * std::cos(angle);
        im += m * std::sin(angle);
      }
      g.irrep_char_re(i, e) = re;
      g.irrep_char_im(i, e) = im;
    }
  }
}

}  // namespace normode
