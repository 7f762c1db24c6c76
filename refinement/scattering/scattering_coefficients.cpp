// The scattering set-up: supplied factors, anode columns and the species of
// the atoms of each phase in each pattern.
#include "refinement/scattering/scattering_coefficients.h"
#include "refinement/refinable_families.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "library/tables/scattering_tables.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/sinks.h"

namespace tessaro {

namespace {

namespace su = klvr_string_utilities;
namespace st = klvr_scattering_tables;

// Unit 7 is the one that option 2 of open_run_file connects to the .out file, so that option has
// to come before any set-up that writes here.
constexpr int listing = 7;

// The form-factor keywords; 1-8 are generalised form factors, 9-15
// multipole or orbital form factors.
constexpr std::array<std::string_view, 15> form_factor_keywords = {"SPHS", "PARA", "ELLI", "CYLI", "SASH",
                                                                   "TORE", "SPHE", "ANOM", "MPOL", "DIPO",
                                                                   "QUAD", "HXAP", "OCTU", "DISP", "MULT"};

// Returns the position counted from 1, or 0 for an ordinary atom type. The comparison is exact and
// in upper case, so callers pass the type as given, before any lower-casing: "SPHS" gives 1,
// "sphs" gives 0.
int keyword_index(std::string_view typ) {
  for (std::size_t i = 0; i < form_factor_keywords.size(); ++i)
    if (typ == form_factor_keywords[i]) return static_cast<int>(i) + 1;
  return 0;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool blank(std::string_view s) { return rt::len_trim(s) == 0; }

// A four-character key: the text cut or padded to four characters.
std::string key4(std::string_view s) { return rt::ftext(4, s); }

// Characters 2-3 of a text followed by two blanks, a digit in the second
// character of the result made a blank ("mfe3" -> "fe  ", "mv2 " -> "v   ").
std::string chemical_part(std::string_view typ) {
  std::string k = key4(rt::sub(key4(typ), 2, 3));
  if (is_digit(k[1])) k[1] = ' ';
  return k;
}

// The first two characters of a label followed by two blanks, a digit in
// the second character made a blank.
std::string label_species(std::string_view label) {
  // Examples: "Fe1" gives "Fe  " and "O12" gives "O   ". Case is kept, so callers convert it to
  // suit the table they search.
  std::string k = key4(rt::sub(rt::ftext(6, label), 1, 2));
  if (is_digit(k[1])) k[1] = ' ';
  return k;
}

void write(std::string_view format, const rt::OutList& items) { rt::write_formatted(listing, format, items); }

// Slots are counted from 1 and both ends are included: 8 to 14 becomes offset 7 with length 7. The
// result is a view into the record, which must outlive it.
std::span<const float> coefficient_slots(const Scattering_Record& rec, int first, int last) {
  return std::span<const float>(rec.species_coefficients)
      .subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

// Species i <= m of pattern p whose symbol equals the key on all four
// characters (the first match), else 0. A blank key matches nothing, so that
// an atom without a type never takes over an unnamed object species.
int find_species(std::string_view key, int m, int p) {
  if (blank(key)) return 0;
  for (int i = 1; i <= m; ++i)
    if (scattering_tables.record(i, p).species_symbol.view() == key) return i;
  return 0;
}

// Matches the whole symbol with its case, so callers bring the key to lower case and four
// characters first. Rows count from 1, which leaves 0 free for "not found".
int find_xray_row(std::string_view key) {
  const auto& t = st::xray_ff_table;
  for (int i = 1; i <= t.size(); ++i)
    if (t(i).symbol.view() == key) return i;
  return 0;
}

// Only the first two characters count, in upper case, so a charge or digit further along is
// ignored: "fe+3" is looked up as "FE".
int find_element_row(std::string_view key) {
  const std::string two = su::u_case(rt::sub(key4(key), 1, 2));
  const auto& t = st::element_table;
  for (int i = 1; i <= t.size(); ++i)
    if (t(i).symbol.view() == two) return i;
  return 0;
}

int find_j0_row(std::string_view code) {
  const auto& t = st::magnetic_j0_table;
  for (int i = 1; i <= t.size(); ++i)
    if (t(i).code.view() == code) return i;
  return 0;
}

// Slots 1-11 of a record from row `row` of the X-ray table.
void fill_xray_slots(Scattering_Record& rec, int row) {
  const auto& e = st::xray_ff_table(row);
  auto& c = rec.species_coefficients;
  // The a and b values are interleaved as a1, b1, a2, b2 and so on in slots 1-8. Slot 9 takes c,
  // slot 10 the value at s = 0, where every exponential is 1 and the sum is a1+a2+a3+a4+c, and
  // slot 11 the atomic number.
  for (int j = 0; j < 4; ++j) {
    c[static_cast<std::size_t>(2 * j)] = e.a[static_cast<std::size_t>(j)];
    c[static_cast<std::size_t>(2 * j + 1)] = e.b[static_cast<std::size_t>(j)];
  }
  c[8] = e.c;
  c[9] = e.a[0] + e.a[1] + e.a[2] + e.a[3] + e.c;
  c[10] = static_cast<float>(e.z);
}

// f' and f'' of column k for atomic number z; no anomalous terms for a
// column or an atomic number outside the table.
void anomalous_terms(int z, int k, float& fp, float& fpp) {
  fp = 0.0f;
  fpp = 0.0f;
  const auto& t = st::anomalous_table;
  // Both outputs are already zero here, so a pattern whose anode column is 0 simply gets no
  // anomalous terms.
  if (k < 1 || k > 5 || z < 1 || z > t.size()) return;
  fp = t(z).f_prime[static_cast<std::size_t>(k - 1)];
  fpp = t(z).f_double_prime[static_cast<std::size_t>(k - 1)];
}

void copy_coefficients(Scattering_Record& rec, int first, const std::array<float, 7>& c) {
  std::copy(c.begin(), c.end(), rec.species_coefficients.begin() + (first - 1));
}

// Slots 8-28 of a multipole species from row r of <j0>: <j2> and <j4> of
// the same row for r <= 95, <j6> of row r - 57 for 58 <= r <= 95.
void fill_higher_orders(Scattering_Record& rec, int r) {
  if (r > 95) return;
  // A row beyond the end of a table leaves its seven slots unchanged, which means zero in a record
  // fresh from new_species.
  if (r <= st::magnetic_j2_table.size()) copy_coefficients(rec, 8, st::magnetic_j2_table(r).coeff);
  if (r <= st::magnetic_j4_table.size()) copy_coefficients(rec, 15, st::magnetic_j4_table(r).coeff);
  if (r >= 58 && r - 57 <= st::magnetic_j6_table.size())
    copy_coefficients(rec, 22, st::magnetic_j6_table(r - 57).coeff);
}

// "atom <label> (type *<typ>*) in pattern <p>": names the atom of a failure
// on the screen.
std::string atom_words(int a, int p) {
  return "atom " + std::string(rt::trim(atom_texts.label[static_cast<std::size_t>(a - 1)].view())) + " (type *" +
         atom_texts.typ[static_cast<std::size_t>(a - 1)].str() + "*) in pattern " + rt::fmt("(i0)", p);
}

[[noreturn]] void stop_run() {
  // stop_warning_box with the stop flag never returns; this only keeps
  // the compiler informed.
  rt::stop_program(1);
}

[[noreturn]] void too_many_species(std::string_view key, int a, int p) {
  window_message_writer(" => Maximum number of chemical species: " + rt::fmt("(i2)", limits::n_spe));
  window_message_writer(" => No room for the species *" + key4(key) + "* of " + atom_words(a, p));
  stop_warning_box(" Too many chemical species", 1);
  stop_run();
}

// The failure line to the listing and the screen, a line naming where the
// text came from to the screen, then the stop.
[[noreturn]] void not_found(std::string_view format, std::string_view box, std::string_view text,
                            const std::string& where) {
  const std::string line = rt::fmt(format, key4(text));
  rt::write_record(listing, line);
  window_message_writer(rt::ftext(80, line));
  window_message_writer(" => For " + where);
  stop_warning_box(box, 1);
  stop_run();
}

[[noreturn]] void coefficients_not_found(std::string_view text, const std::string& where) {
  not_found(R"((" => Scattering coefficients NOT FOUND for ","*",a,"*"))", " Some scattering coefficients NOT FOUND",
            text, where);
}

[[noreturn]] void length_not_found(std::string_view text, const std::string& where) {
  not_found(R"((" => scattering length NOT FOUND for ","*",a,"*"))", " Some scattering length NOT FOUND", text, where);
}

// A new species m + 1 of pattern p, cleared; m is raised to it.
Scattering_Record& new_species(int& m, int p, std::string_view key, int a) {
  // The limit is tested before m is raised, so the record index never passes limits::n_spe. The
  // key and atom serve only the message: the caller must set species_symbol itself, or later atoms
  // cannot find the species.
  if (m + 1 > limits::n_spe) too_many_species(key, a, p);
  m += 1;
  Scattering_Record& rec = scattering_tables.record(m, p);
  // Clearing matters because callers fill only some of the fields; what an earlier species left in
  // this slot would otherwise show through.
  rec = Scattering_Record{};
  return rec;
}

void write_xray_line(std::string_view symbol, const Scattering_Record& rec) {
  const std::string upper = su::u_case(key4(symbol));
  rt::OutList items;
  items.add(upper);
  // Eleven slots plus dfp and dfpp make the thirteen numbers that the format expects.
  items.add(coefficient_slots(rec, 1, 11));
  items.add(rec.dfp).add(rec.dfpp);
  write("(1X,a,1X,13F9.4)", items);
}

// The nuclear key of a magnetic atom of a nuclear-and-magnetic phase is the
// element part of its type. Form-factor keywords are kept whole: their
// letters name no element ("mpol" would become polonium, "elli" lithium).
bool magnetic_key(int phase, int a, int kw) {
  const int jbt = std::abs(phase_control.jbt(phase));
  const int nt = atom_texts.n_t[static_cast<std::size_t>(a - 1)];
  return (jbt == 10 || jbt == 15) && (nt == 1 || nt == 3) && kw == 0;
}

// Gives each atom of the phase its nuclear species for X-ray or electron work, reusing a known
// species or adding one from the table. The stored index is positive for an ordinary type and
// negative for an object, whose species comes from its label.
void xray_branch(int p, int phase, int first, int nat, int nsc, int k, int r, int& m) {
  write("(/,a,/)", rt::OutList(" => X-ray scattering coeff. (A1, B1, A2,...C, f(0), Z, Dfp,Dfpp)"));
  if (r == 4) {
    write("(a)", rt::OutList("    These coefficients are used together with the Mott-Bethe formula { fe(s) = 0.023934 "
                             "* (Z-fx(s))/s^2 } "));
    write("(a)", rt::OutList("    for calculating Electron Diffraction Scattering Factors."));
    write("(a,/)", rt::OutList("    The coefficients {a(i), b(i)} below correspond to the calculation of fx(s)= "
                               "Sum{a(i)exp(-b(i)*s^2)}+c  "));
  }
  for (int a = first + 1; a <= first + nat; ++a) {
    // Supplied species occupy records 1 to nsc, so m must cover them before the search and before
    // a new one is added. With m = 0 and nsc = 2, the search sees both and the first new species
    // becomes 3.
    m = std::max(m, nsc);
    const std::string typ = atom_texts.typ[static_cast<std::size_t>(a - 1)].str();
    // The keyword test needs the original upper-case type, so it precedes the lower-casing of the
    // key.
    const int kw = keyword_index(typ);
    std::string key = key4(rt::adjustl(su::l_case(typ)));
    // For an atom typed "MFE3" the key goes from "mfe3" to "fe  ", the form in which the element
    // is looked up.
    if (magnetic_key(phase, a, kw)) key = chemical_part(key);
    if (const int i = find_species(key, m, p)) {
      scattering_tables.nuclear(a, p) = i;
      continue;
    }
    if (kw == 0) {
      const int row = find_xray_row(key);
      if (row == 0) coefficients_not_found(typ, atom_words(a, p));
      Scattering_Record& rec = new_species(m, p, key, a);
      scattering_tables.nuclear(a, p) = m;
      fill_xray_slots(rec, row);
      rec.species_symbol = st::xray_ff_table(row).symbol;
      // With r = 4 the record keeps dfp and dfpp at the zeros set by new_species.
      if (r != 4) anomalous_terms(st::xray_ff_table(row).z, k, rec.dfp, rec.dfpp);
      write_xray_line(rec.species_symbol.view(), rec);
      continue;
    }
    // Keywords 9-15 describe magnetic form factors and have no X-ray treatment, so such an atom
    // ends the run here.
    if (kw > 8) coefficients_not_found(typ, atom_words(a, p));
    // An object: its chemical species is named by the label.
    const std::string ckey = su::l_case(label_species(atom_texts.label[static_cast<std::size_t>(a - 1)].view()));
    const rt::OutList keyword_line(std::string_view(typ), "  Form-factor of an user-supplied object");
    constexpr std::string_view associated = " => X-ray chemical Species form-factor associated to the object:";
    if (const int i = find_species(ckey, m, p)) {
      scattering_tables.nuclear(a, p) = -i;
      write("(1X,a,1X,a)", keyword_line);
      write("(a)", rt::OutList(associated));
      write_xray_line(ckey, scattering_tables.record(i, p));
      continue;
    }
    Scattering_Record& rec = new_species(m, p, ckey, a);
    scattering_tables.nuclear(a, p) = -m;
    // Stands when the label names no row of the X-ray table; otherwise anomalous_terms overwrites
    // it. Without a row the species also stays unnamed, so the next atom with the same label gets
    // a record of its own.
    rec.dfp = 1.0f;
    const int row = find_xray_row(ckey);
    if (row != 0) {
      fill_xray_slots(rec, row);
      rec.species_symbol = st::xray_ff_table(row).symbol;
      anomalous_terms(st::xray_ff_table(row).z, k, rec.dfp, rec.dfpp);
    }
    write("(1X,a,1X,a)", keyword_line);
    if (row != 0) {
      write("(a)", rt::OutList(associated));
      write_xray_line(ckey, rec);
    }
  }
}

// Fills the magnetic index of each atom. It goes on with the caller's m, so magnetic and nuclear
// species of a pattern share one numbering and one limit. The type is tried first as a known
// species, then as a <j0> code, and only then as a keyword.
void magnetic_pass(int p, int first, int nat, int nsc, int& m) {
  write("(/,a,/)", rt::OutList(" => Magnetic form-factor coeff. (A,a,B,b,C,c,D)"));
  for (int a = first + 1; a <= first + nat; ++a) {
    m = std::max(m, nsc);
    const std::string typ = atom_texts.typ[static_cast<std::size_t>(a - 1)].str();
    if (const int i = find_species(typ, m, p)) {
      scattering_tables.magnetic(a, p) = i;
      continue;
    }
    if (const int r = find_j0_row(typ)) {
      Scattering_Record& rec = new_species(m, p, typ, a);
      scattering_tables.magnetic(a, p) = m;
      copy_coefficients(rec, 1, st::magnetic_j0_table(r).coeff);
      rec.species_symbol = st::magnetic_j0_table(r).code;
      rt::OutList items;
      items.add(rec.species_symbol.view()).add(coefficient_slots(rec, 1, 7));
      write("(1X,a,1X,7F9.4)", items);
      continue;
    }
    const std::string label = rt::ftext(6, atom_texts.label[static_cast<std::size_t>(a - 1)].view());
    // Builds the magnetic code from the label, since the type holds only the keyword. "Fe1" gives
    // "MFE1"; "V3" has its digit in second place and gives "MV3 ", padded to keep four characters.
    const std::string code = su::u_case(is_digit(label[1]) ? "M" + label.substr(0, 2) + " " : "M" + label.substr(0, 3));
    const int kw = keyword_index(typ);
    if (kw == 9) {  // MPOL
      if (const int i = find_species(code, m, p)) {
        // The negative index marks an expansion over the higher orders, as opposed to the plain
        // <j0> species stored with a positive one.
        scattering_tables.magnetic(a, p) = -i;
        Scattering_Record& rec = scattering_tables.record(i, p);
        // A <j0> species that an earlier atom of this code made has only
        // slots 1-7; the expansion also reads the higher orders. A supplied
        // species is left as given.
        if (i > nsc)
          if (const int r = find_j0_row(code)) fill_higher_orders(rec, r);
        write("(a)", rt::OutList(" => Spin component of the magnetic moment <j0> :"));
        rt::OutList items;
        items.add(rec.species_symbol.view()).add(coefficient_slots(rec, 1, 7));
        write("(1X,a,1X,11F9.4)", items);
        continue;
      }
      const int r = find_j0_row(code);
      if (r == 0) coefficients_not_found(typ, atom_words(a, p));
      Scattering_Record& rec = new_species(m, p, code, a);
      scattering_tables.magnetic(a, p) = -m;
      copy_coefficients(rec, 1, st::magnetic_j0_table(r).coeff);
      fill_higher_orders(rec, r);
      // Storing the code lets later atoms find this record, whether MPOL atoms with a matching
      // label or atoms typed with the code itself.
      rec.species_symbol = code;
      write("(1X,a,1X,a)", rt::OutList("MPOL", "  Magnetic Form-factor of an user-supplied object"));
      const std::array<std::string_view, 3> names = {"<j0>: ", "<j2>: ", "<j4>: "};
      // The steps of seven list slots 1-7, 8-14 and 15-21. The <j6> values in slots 22-28 are used
      // without being printed.
      for (int l = 0; l < 3; ++l) {
        rt::OutList items;
        items.add(rec.species_symbol.view())
            .add(names[static_cast<std::size_t>(l)])
            .add(coefficient_slots(rec, 1 + 7 * l, 7 + 7 * l));
        write("(1X,a,1X,a,7F9.4)", items);
      }
      continue;
    }
    if (kw >= 10) continue;  // DIPO .. MULT: computed from the atom's own description
    // Reached by a type that is neither a species, a <j0> code nor a magnetic keyword, including
    // object keywords 1-8.
    coefficients_not_found(typ, atom_words(a, p));
  }
  scattering_tables.species_count(p) = m;
}

// Phases with |jbt| 1 or 5 get magnetic species only. The others get scattering lengths, and those
// with |jbt| 10 or 15 then go through the magnetic pass as well.
void neutron_branch(int p, int phase, int first, int nat, int nsc, int& m) {
  const int jbt = std::abs(phase_control.jbt(phase));
  if (jbt == 1 || jbt == 5) {
    magnetic_pass(p, first, nat, nsc, m);
    return;
  }
  write("(a,/)", rt::OutList(" => Scattering lengths:"));
  for (int a = first + 1; a <= first + nat; ++a) {
    m = std::max(m, nsc);
    const std::string typ = atom_texts.typ[static_cast<std::size_t>(a - 1)].str();
    const std::string label = atom_texts.label[static_cast<std::size_t>(a - 1)].str();
    const int kw = keyword_index(typ);
    // Unlike the X-ray branch, this keeps the case of the type. "Fe" and "FE" find the same
    // element row but become two species, because find_species compares exactly.
    std::string key = key4(rt::adjustl(typ));
    if (magnetic_key(phase, a, kw)) key = chemical_part(typ);
    if (const int i = find_species(key, m, p)) {
      scattering_tables.nuclear(a, p) = i;
      continue;
    }
    if (kw == 0) {
      // Keywords never stand for an element ("PARA" is no protactinium).
      const int row = find_element_row(key);
      if (row == 0) length_not_found(key, atom_words(a, p));
      Scattering_Record& rec = new_species(m, p, key, a);
      scattering_tables.nuclear(a, p) = m;
      // For neutrons dfp carries the scattering length, and the coefficient slots stay zero.
      rec.dfp = st::element_table(row).scatt_length;
      rec.species_symbol = key;
      write("(1X,a,1X,F8.4)", rt::OutList(std::string_view(key), rec.dfp));
      continue;
    }
    const std::string ckey = su::u_case(label_species(label));
    // Keywords 1-8 are objects and 9-15 magnetic form factors. Both take their nuclear species
    // from the label and store it with a negative index; only the wording in the listing differs.
    const bool object = kw <= 8;
    const rt::OutList label_line(
        std::string_view(label), std::string_view(typ),
        object ? "  Form-factor of an user-supplied object" : "  User-supplied Refinable Magnetic Form-factor  ");
    const std::string_view fermi =
        object ? " => Fermi length of the Chemical Species of the object: " : " => Associated Fermi length: ";
    if (const int i = find_species(ckey, m, p)) {
      scattering_tables.nuclear(a, p) = -i;
      write("(1X,a,3X,a,1X,a)", label_line);
      write("(a,a,1X,F9.4)", rt::OutList(fermi, std::string_view(ckey), scattering_tables.record(i, p).dfp));
      continue;
    }
    Scattering_Record& rec = new_species(m, p, ckey, a);
    scattering_tables.nuclear(a, p) = -m;
    const int row = find_element_row(ckey);
    // A label that names no element leaves the species unnamed with a length of zero, and the
    // Fermi length line is not written.
    if (row != 0) {
      rec.dfp = st::element_table(row).scatt_length;
      rec.species_symbol = key4(st::element_table(row).symbol.view());
    }
    write("(1X,a,3X,a,1X,a)", label_line);
    if (row != 0) write("(a,a,1X,F9.4)", rt::OutList(fermi, std::string_view(ckey), rec.dfp));
  }
  scattering_tables.species_count(p) = m;
  // Runs last so that its new species follow the nuclear ones in m; it then stores the larger
  // count again.
  if (jbt == 10 || jbt == 15) magnetic_pass(p, first, nat, nsc, m);
}

}  // namespace

// Takes the first wavelength that lies below lambda plus a margin of 0.1, so the order of
// anode_wavelengths decides the result. For lambda 1.54 that is the first entry under 1.64. If
// none qualifies, the last column, 5, is returned.
std::int32_t anode_column(float lambda) {
  for (int k = 0; k < 5; ++k)
    if (anode_wavelengths[k] < lambda + 0.1f) return k + 1;
  return 5;
}

// The sign of nsc tells the form of the input: negative means tables of abscissa and value,
// positive means nine coefficients per species. Its absolute value is the number of species, cut
// to limits::n_spe.
void take_supplied_species(int p) {
  const int nsc = pattern_control.nsc(p);
  const int n = std::min(std::abs(nsc), limits::n_spe);
  for (int s = 1; s <= n; ++s) {
    const Scattering_Entry& e = control_file_head.entry(s, p);
    Scattering_Record& rec = scattering_tables.record(s, p);
    rec = Scattering_Record{};
    rec.species_symbol = e.name;
    rec.dfp = e.value1;
    rec.dfpp = e.value2;
    rec.species_kind = e.type;
    if (nsc < 0) {
      // The clamp keeps both copies within the record's arrays, and turns a negative count into an
      // empty table.
      rec.table_points = std::clamp(e.count, 0, limits::n_form);
      std::copy_n(e.x.begin(), rec.table_points, rec.table_abscissa.begin());
      std::copy_n(e.f.begin(), rec.table_points, rec.species_coefficients.begin());
    } else {
      std::copy_n(e.f.begin(), 9, rec.species_coefficients.begin());
    }
  }
}

void xray_coefficients_from_table(int s, int p) {
  Scattering_Record& rec = scattering_tables.record(s, p);
  const std::string key = su::l_case(rec.species_symbol.view());
  const int row = find_xray_row(key);
  if (row == 0)
    coefficients_not_found(rec.species_symbol.view(),
                           "supplied species " + rt::fmt("(i0)", s) + " of pattern " + rt::fmt("(i0)", p));
  // Only the eleven slots and the symbol are replaced; dfp and dfpp keep their supplied values.
  fill_xray_slots(rec, row);
  rec.species_symbol = key;
}

void list_supplied_scattering_factors(int p) {
  const int nsc = pattern_control.nsc(p);
  if (nsc == 0) return;
  take_supplied_species(p);
  const int n = std::min(std::abs(nsc), limits::n_spe);
  const int job = pattern_control.job(p);
  const bool neutron = std::abs(job) == 1 || std::abs(job) == 3;
  // A nonzero sum means that at least one species was given a kind, and then even a neutron
  // pattern is listed with form factors instead of scattering lengths.
  int kinds = 0;
  for (int s = 1; s <= n; ++s) {
    Scattering_Record& rec = scattering_tables.record(s, p);
    kinds += rec.species_kind;
    // Lower case is what the X-ray branch searches with; without this step a supplied "FE" would
    // not be found for an atom of that type.
    if (!neutron && rec.species_kind == 0) {
      std::string sym = rec.species_symbol.str();
      su::lcase(sym);
      rec.species_symbol = sym;
    }
    if (rec.species_kind == 2) xray_coefficients_from_table(s, p);
  }
  if (job == 0 || job == 2 || kinds != 0 || std::abs(job) == 4) {
    write("(a)", rt::OutList(" => Scattering factors ==>"));
    if (nsc < 0) {
      write("(/,a,/)", rt::OutList("     *(Tables for Linear Interpolation)*"));
      for (int s = 1; s <= n; ++s) {
        const Scattering_Record& rec = scattering_tables.record(s, p);
        write(R"((" => For ",a," Dfp=",F10.6," Dfpp=",F10.6,/," =>  R*=1000/d       F(R*)   ",/))",
              rt::OutList(rec.species_symbol.view(), rec.dfp, rec.dfpp));
        for (int j = 0; j < rec.table_points; ++j)
          write("(2(4X,F10.5))", rt::OutList(rec.table_abscissa[static_cast<std::size_t>(j)],
                                             rec.species_coefficients[static_cast<std::size_t>(j)]));
        write("(a)", rt::OutList(" "));
      }
      return;
    }
    if (std::abs(job) == 4) {
      write("(a)", rt::OutList(" => Electron diffraction, scattering factors calculated using the Mott formula "
                               "fe=(Z-fx(s))/s^2"));
      write("(a)", rt::OutList("    The coefficients below correspond to the calculation of fx(s)= "
                               "Sum{a(i)exp(-b(i)*s^2)}+c  "));
      // The Mott formula uses only fx(s) and Z, so the anomalous terms are zeroed before the
      // records are listed.
      for (int s = 1; s <= n; ++s) {
        scattering_tables.record(s, p).dfp = 0.0f;
        scattering_tables.record(s, p).dfpp = 0.0f;
      }
    }
    rt::OutList items;
    // Each species adds twelve values, as many as one pass of the format takes, so the format is
    // run through once per species.
    for (int s = 1; s <= n; ++s) {
      const Scattering_Record& rec = scattering_tables.record(s, p);
      items.add(rec.species_symbol.view()).add(rec.dfp).add(rec.dfpp).add(coefficient_slots(rec, 1, 9));
    }
    write(R"((" -> For ",a," Dfp=",F10.6," Dfpp=",F10.6,/,"    Coefficients: ",9F10.6))", items);
    return;
  }
  write("(a)", rt::OutList(" => Scattering lengths (real & imaginary parts) ==>"));
  for (int s = 1; s <= n; ++s) {
    const Scattering_Record& rec = scattering_tables.record(s, p);
    write("(a,a,1X,2F10.6)", rt::OutList("    For ", rec.species_symbol.view(), rec.dfp, rec.dfpp));
  }
  // The lengths live in dfp and dfpp alone, so any coefficients supplied with them are wiped from
  // slots 1-9 after the listing.
  for (int s = 1; s <= n; ++s) {
    auto& c = scattering_tables.record(s, p).species_coefficients;
    std::fill(c.begin(), c.begin() + 9, 0.0f);
  }
}

void list_supplied_scattering_factors() {
  for (int p = 1; p <= run_dimensions.npatt; ++p) list_supplied_scattering_factors(p);
}

void set_anode_columns() {
  auto& ai = scattering_tables.anode_index;
  // Patterns whose job is not 0, 2 or 4 in absolute value for the last keep column 0, which
  // anomalous_terms reads as "no correction".
  ai.fill(0);
  for (int p = 1; p <= std::min(run_dimensions.npatt, limits::npatt); ++p) {
    const int job = pattern_control.job(p);
    if (job == 0 || job == 2 || std::abs(job) == 4) ai(p) = anode_column(pattern_control.lambda1(p));
  }
}

// Handles one phase in one pattern. Phases must come in ascending order from 1, because phase 1
// restarts the species count and each later phase continues from the stored one. Supplied species
// must already be in records 1 to nsc, since the branches search them first.
void set_scattering_coefficients(int p, int phase, int nat, int nsc, int k, int r) {
  assert(p >= 1 && p <= limits::npatt && phase >= 1 && phase <= limits::npht);
  // One less than the phase's first atom: if that is atom 11 and nat is 4, the loops run over
  // atoms 11 to 14.
  const int first = first_atom(phase) - 1;  // the atoms are first + 1 .. first + nat
  assert(nat >= 0 && first + nat <= limits::nats);
  nsc = std::min(nsc, limits::n_spe);
  int m = phase == 1 ? 0 : scattering_tables.species_count(p);
  write("(a,/)", rt::OutList(" => Scattering coefficients from internal table"));
  // Values 1 and 3 of r select scattering lengths. Everything else goes to the X-ray table,
  // including 4, which adds the Mott-Bethe heading.
  if (r == 1 || r == 3) neutron_branch(p, phase, first, nat, nsc, m);
  else
    xray_branch(p, phase, first, nat, nsc, k, r, m);
  scattering_tables.species_count(p) = m;
}

}  // namespace tessaro
