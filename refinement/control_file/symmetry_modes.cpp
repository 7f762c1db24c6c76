// The symmetry-mode block of a phase described by modes: polarisation
// vectors, the flags of the amplitudes (A_MODES line), the optional
// maximum amplitude and the refinable amplitudes themselves.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {

constexpr int first_amplitude_slot = 97;  // amplitude k is slot 97 + k

// Adds to the message already there instead of replacing it, so the hint follows the reader's own
// lines. When the message is full the text is dropped.
void append_message(std::string_view text) {
  auto& m = su::findfmt_message;
  if (m.count < static_cast<int>(m.lines.size())) {
    m.lines[static_cast<std::size_t>(m.count)] = text;
    m.count += 1;
  }
}

std::vector<std::string> tokens_of(std::string_view line) {
  std::vector<std::string> t;
  std::size_t k = 0;
  while (k < line.size()) {
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    // Blanks at the end of the line leave b at the end and give no word, so no word is empty;
    // line_words relies on this when it looks at the first character.
    const std::size_t b = k;
    while (k < line.size() && line[k] != ' ' && line[k] != '\t') ++k;
    if (k > b) t.emplace_back(line.substr(b, k - b));
  }
  return t;
}

// The words of the line read last, up to a comment.
std::vector<std::string> line_words() {
  std::vector<std::string> words = tokens_of(rt::trim(pcr_line));
  for (std::size_t k = 0; k < words.size(); ++k)
    if (words[k][0] == '!') {
      words.resize(k);
      break;
    }
  return words;
}

bool is_number(const std::string& word) { return rt::is_number_word(word); }

// The line of each polarisation vector of the phase read last, from 1.
std::vector<int> vector_lines;

bool read_vectors(int p) {
  auto& st = atom_state;
  // Entry 0 is a filler, so that vector i has its line at index i. The list starts afresh for each
  // phase.
  vector_lines.assign(1, 0);
  for (int i = 1; i <= st.n_vector_modes(p); ++i) {
    std::string fmt(512, ' ');
    const int echo = control_file_head.pcr_echo ? control_file_head.echo_unit : 0;
    // findfmt reads the next line into pcr_line and fills fmt with the format that fits it; the
    // formatted read below works from these two, so the status must be tested first.
    su::findfmt(control_unit, pcr_line, "i6cffff", fmt, echo);
    if (su::findfmt_status != 0) {
      append_message(" Is the number of given polarisation vectors correct? Reading pol.vec. # " + rt::fmt("(i6)", i));
      return false;
    }
    Pol_Vector& r = st.pol_vector(i, p);
    // The two texts are read through local copies that start from the row's present contents,
    // while the numbers go straight into the row.
    std::string atm(r.atm.view()), irrep(r.irrep.view());
    // A field that does not convert ends the line; the fields after it keep
    // their former values.
    const rt::InList items(&r.nm, &atm, &irrep, &r.v[0], &r.v[1], &r.v[2], &r.coeff);
    rt::read_formatted(std::string_view(pcr_line), rt::trim(fmt), items);
    if (const int bad = first_nonfinite_item(items); bad != 0) {
      refuse_nonfinite_item(bad, pcr_line, su::findfmt_line_count);
      return false;
    }
    r.atm = atm;
    r.irrep = irrep;
    // Kept because the mode numbers can be checked only after the A_MODES line, when the line
    // counter has moved on.
    const int line = su::findfmt_line_count;
    vector_lines.push_back(line);
    // A line cut short would keep the former values of its missing fields.
    if (line_words().size() < 7) {
      reader_error_at_line(100, " A polarisation vector needs Nm, Atm, Irrep, Vx, Vy, Vz and Coeff", line);
      return false;
    }
  }
  return true;
}

// Every vector's mode number is one of the amplitudes.
bool vector_modes_in_range(int p) {
  // Needs the count of amplitudes, so it can run only after read_a_modes_line has stored it.
  auto& st = atom_state;
  const int n = st.n_amplitudes(p);
  for (int i = 1; i <= st.n_vector_modes(p); ++i) {
    const int nm = st.pol_vector(i, p).nm;
    if (nm >= 1 && nm <= n) continue;
    const int line = i < static_cast<int>(vector_lines.size()) ? vector_lines[static_cast<std::size_t>(i)] : 0;
    reader_error_at_line(100,
                         " Mode number " + std::to_string(nm) + " of a polarisation vector is not one of the " +
                             std::to_string(n) + " amplitudes of the A_MODES line",
                         line);
    return false;
  }
  return true;
}

bool read_a_modes_line(int p) {
  auto& st = atom_state;
  std::string word = rt::ftext(7);
  std::int32_t n = 0;
  std::int32_t v[100] = {};
  rt::InList items(&word, &n);
  for (std::int32_t& x : v) items.add(&x);
  // One text of seven characters for the keyword, then 101 integers: the count and up to a hundred
  // values.
  if (!read_fields("7" + std::string(101, 'i'), items)) return false;
  const int line = su::findfmt_line_count;
  if (n < 0) {
    reader_error_at_line(100, " Number of amplitudes below zero on the A_MODES line", line);
    return false;
  }
  if (n > limits::n_amplitudes_max) {
    set_reader_message(100, {" Too many amplitudes ! Maximum number: " + rt::fmt("(i6)", limits::n_amplitudes_max),
                             " => Please check your input file at line: " + rt::fmt("(i6)", line) + " !"});
    return false;
  }
  // The values after the count, as many as the line holds (past the first
  // hundred taken from the line's words).
  const std::vector<std::string> words = tokens_of(rt::trim(pcr_line));
  // Keyword and count are not values. The number of words is needed because v is zero both for a
  // written 0 and for a missing value, and decode_amplitude_flags tells these apart by the length
  // of the list: "A_MODES 12 3 2 -5 0" has 4 values.
  const int present = std::max(0, static_cast<int>(words.size()) - 2);
  std::vector<int> values;
  for (int k = 0; k < present && k < limits::nats; ++k) {
    if (k < 100) {
      values.push_back(v[k]);
      continue;
    }
    char* end = nullptr;
    errno = 0;
    const long x = std::strtol(words[static_cast<std::size_t>(k + 2)].c_str(), &end, 10);
    // Refuses a word that overflows a long or has characters left after the number.
    if (errno != 0 || end == nullptr || *end != '\0') {
      reader_error_at_line(100, " Invalid flag on the A_MODES line", line);
      return false;
    }
    values.push_back(static_cast<int>(x));
  }
  std::vector<int> flags;
  if (!decode_amplitude_flags(n, values, flags)) {
    reader_error_at_line(100, " The list of the A_MODES line does not fit its count of amplitudes", line);
    return false;
  }
  // Stored only after the list is decoded, so a refused line leaves the former count and flags of
  // the phase. The decoded list has limits::nats entries, which lets the loop below fill the whole
  // row.
  st.n_amplitudes(p) = n;
  for (int k = 1; k <= limits::nats; ++k) st.amplitude_flag(p, k) = flags[k - 1];
  return true;
}

// The optional "max_amplitude" line after the A_MODES line.
void read_max_amplitude(int p) {
  auto& st = atom_state;
  std::string line;
  // The line is read raw because it may belong to the next block. In that case it is put back for
  // read_amplitudes.
  const int ios = read_raw_line(line, 80, true);
  if (ios != 0) {
    st.max_amplitude_given(p) = false;
    return;
  }
  const std::string lower = su::l_case(line);
  const std::size_t k = lower.find("max_amplitude");
  if (k == std::string::npos) {
    st.max_amplitude_given(p) = false;
    rt::backspace_unit(control_unit);
    const auto& h = control_file_head;
    // The echo is stepped back along with the control file, so the line is not echoed twice.
    if (h.pcr_echo && h.echo_unit > 0) rt::backspace_unit(h.echo_unit);
    return;
  }
  float value = 2.0f;
  // The 13 skipped characters are the length of "max_amplitude". A value that cannot be read
  // counts as 2.0.
  if (rt::list_read(std::string_view(line).substr(k + 13), rt::InList(&value)) != 0) value = 2.0f;
  phase_parameters.max_amplitude(p) = value;
  st.max_amplitude_given(p) = true;
  // The line is counted only here, once it is known to be consumed; a line put back is counted by
  // the read that takes it.
  su::inc_linenum(1);
}

bool read_amplitudes(int p) {
  auto& st = atom_state;
  for (int k = 1; k <= st.n_amplitudes(p); ++k) {
    std::string name = rt::ftext(14);
    float value = 0.0f, code = 0.0f;
    if (!read_fields("eff", rt::InList(&name, &value, &code))) {
      // The hint names the amplitude because a count that is too large on the A_MODES line shows
      // up first as a failed read here.
      append_message(" Is the number of given amplitudes correct? Reading amplitude # " + rt::fmt("(i6)", k));
      return false;
    }
    // An amplitude line is a name and a value (its code may follow); a line
    // of numbers is the next block's, read for a missing amplitude.
    const std::vector<std::string> words = line_words();
    const int line = su::findfmt_line_count;
    // An amplitude name therefore cannot itself be a number.
    if (!words.empty() && is_number(words[0])) {
      reader_error_at_line(
          100,
          " Is the number of given amplitudes (A_MODES) correct? No amplitude name reading amplitude # " +
              std::to_string(k),
          line);
      return false;
    }
    if (words.size() < 2) {
      reader_error_at_line(100, " An amplitude needs its name and its value", line);
      return false;
    }
    // Name, value and code are stored together after the checks, so a refused line changes nothing
    // for this amplitude.
    st.amplitude_name_at(p, k) = name;
    phase_pattern_parameters.value(p, first_amplitude_slot + k, 1) = value;
    phase_pattern_parameters.code(p, first_amplitude_slot + k, 1) = code;
  }
  return true;
}

}  // namespace

// Turns the values after the count into one flag per amplitude. A first value from -2 to 2 means
// plain flags; n means all 1, -n all 0 and -3 all -1; another positive value is the length of a
// list of signed amplitude numbers, on a ground of -1. For n = 12, the values 3 2 -5 0 give 1 to
// amplitude 2, 0 to amplitude 5 and -1 to the others. False means that the list does not fit.
bool decode_amplitude_flags(int n, const std::vector<int>& values, std::vector<int>& flags) {
  // The result has limits::nats entries whatever n is; flags that are not written stay 0.
  flags.assign(static_cast<std::size_t>(limits::nats), 0);
  const int taken = std::min({n, static_cast<int>(values.size()), limits::nats});
  for (int k = 0; k < taken; ++k) flags[static_cast<std::size_t>(k)] = values[static_cast<std::size_t>(k)];
  const bool all_zero = std::all_of(flags.begin(), flags.end(), [](int f) { return f == 0; });
  // One or two flags written out as zeros: no other form can carry them.
  const bool explicit_zeros = n >= 1 && n <= 2 && static_cast<int>(values.size()) >= n;
  // An empty or all-zero list is handled as a first value of -3: for n = 12 all flags become -1.
  // With one or two amplitudes written zeros stay zeros, since -1 and -2 would be taken as plain
  // flags and not as -n.
  if (all_zero && !explicit_zeros) flags[0] = -3;
  const int c = flags[0];
  if (c >= -2 && c <= 2) return true;
  const int upto = std::clamp(n, 0, limits::nats);
  auto fill = [&](int f) { std::fill(flags.begin(), flags.begin() + upto, f); };
  // The order of the tests matters where forms coincide: with n = 3, the value -3 is met as -n and
  // gives all 0, before the test for -3 alone is reached.
  if (c == n) {
    fill(1);
  } else if (c == -n) {
    fill(0);
  } else if (c == -3) {
    fill(-1);
  } else {
    fill(-1);
    if (c > 0) {
      // All c entries must be present after the length itself. As no more than n values are taken,
      // c can be at most n - 1.
      if (c > taken - 1) return false;
      for (int k = 1; k <= c; ++k) {
        // Taken from values, because the fill above has already overwritten the copy in flags. An
        // entry of 0 has no effect and serves as padding.
        const int e = values[static_cast<std::size_t>(k)];
        if (std::abs(e) > upto) return false;
        if (e > 0) flags[static_cast<std::size_t>(e - 1)] = 1;
        if (e < 0) flags[static_cast<std::size_t>(-e - 1)] = 0;
      }
    }
  }
  return true;
}

namespace {

// The chosen form and its field width: 2 for the flag forms, 5 for the
// counts and the entry lists.
std::vector<int> encode_flags(const std::vector<int>& flags, int& width) {
  // Collects every form that might express the flags, the preferred ones first, and returns the
  // first that decode_amplitude_flags turns back into the same flags. A form that would be read in
  // another sense is thus passed over: for two flags of 1 the count form {2} decodes to 2, 0, so
  // {1, 1} is taken. A change to the decoder therefore also changes what is chosen here.
  const int n = static_cast<int>(flags.size());
  const auto count = [&](int f) { return static_cast<int>(std::count(flags.begin(), flags.end(), f)); };
  const int ones = count(1), zeros = count(0);
  std::vector<std::pair<std::vector<int>, int>> candidates;
  // The decoder sets the flags that are not written to 0, so this short form holds only when all
  // the others are 0.
  if (n > 0 && (flags[0] == 2 || flags[0] == -2)) candidates.push_back({{flags[0]}, 2});
  if (ones == n) candidates.push_back({{n}, 5});
  if (zeros == n) candidates.push_back({{-n}, 5});
  if (ones + zeros == n) candidates.push_back({flags, 2});
  if (ones + zeros == 0) candidates.push_back({{-3}, 2});
  {
    std::vector<int> e;
    for (int j = 1; j <= n; ++j) {
      const int f = flags[static_cast<std::size_t>(j - 1)];
      if (f == 1) e.push_back(j);
      if (f == 0) e.push_back(-j);
      // The list form cannot express a flag of 2 or more; the entry decodes to -1, and the
      // comparison below then rejects the list.
      if (f >= 2) e.push_back(0);
    }
    std::vector<int> entries{static_cast<int>(e.size())};
    entries.insert(entries.end(), e.begin(), e.end());
    candidates.push_back({entries, 5});
    // Padded with ignored zeros to a count that cannot be taken for a flag
    // or for the amplitude count.
    for (int c = static_cast<int>(e.size()) + 1; c < n; ++c) {
      // Lengths 1 and 2 would be read as plain flags. For n = 12 with flag 1 on amplitude 2, flag
      // 0 on amplitude 5 and -1 elsewhere, {2, 2, -5} fails and {3, 2, -5, 0} is used.
      if (c <= 2) continue;
      std::vector<int> padded{c};
      padded.insert(padded.end(), e.begin(), e.end());
      padded.resize(static_cast<std::size_t>(c) + 1, 0);
      candidates.push_back({padded, 5});
      break;
    }
  }
  // Needed, for example, for three flags of -1: there -3 means all 0, no list length is free, and
  // only -1 -1 -1 reads back correctly.
  candidates.push_back({flags, 2});  // flags as they are
  std::vector<int> back;
  for (const auto& [cand, w] : candidates) {
    if (!decode_amplitude_flags(n, cand, back)) continue;
    // The decoded list is longer than flags, so only the first n entries are compared.
    if (std::equal(flags.begin(), flags.end(), back.begin())) {
      width = w;
      return cand;
    }
  }
  width = 2;
  return flags;
}

}  // namespace

std::vector<int> encode_amplitude_flags(const std::vector<int>& flags) {
  int width = 0;
  return encode_flags(flags, width);
}

// Reads the whole block of phase p in the order write_symmetry_modes writes it. Phases must be
// read in ascending order, because phase 1 sizes the shared table and each later phase is compared
// with the one before it. Every failed step returns at once, with its message already set.
void read_symmetry_modes(int p) {
  auto& st = atom_state;
  st.modes_present = true;
  std::string word = rt::ftext(7);
  std::int32_t nv = 0;
  if (!read_fields("7i", rt::InList(&word, &nv))) return;
  const int line = su::findfmt_line_count;
  if (nv <= 0) {
    set_reader_message(100, {" Number of vector modes equal to ZERO ! ",
                             " => Please check your input file at line: " + rt::fmt("(i6)", line) + " !"});
    return;
  }
  if (p == 1) {
    // The product is formed in 64 bits and tested before the table is allocated, as nv comes
    // straight from the file.
    if (!table_fits(std::int64_t(nv) * limits::npht, sizeof(Pol_Vector), "The table of the vector modes", line)) return;
    // The first phase fixes the rows for all phases, which is why a later phase may have as many
    // vectors as the one before it but not more.
    st.pol_rows = nv;
    st.pol_vectors.assign(static_cast<std::size_t>(nv) * limits::npht, Pol_Vector{});
  } else if (nv > st.n_vector_modes(p - 1) || nv > st.pol_rows) {
    set_reader_message(
        100, {" Allocation problem: The first phase must have the highest number of modes! ",
              " Change the order of phases in order to have N_vector_modes(Phase-1) > N_vector_modes(Phase-n) ",
              " => Please check your input file at line: " + rt::fmt("(i6)", line) + " !"});
    return;
  }
  // Must precede read_vectors, which takes its number of lines from here.
  st.n_vector_modes(p) = nv;
  if (!read_vectors(p)) return;
  if (!read_a_modes_line(p)) return;
  if (!vector_modes_in_range(p)) return;
  phase_control.furth(p) = st.n_amplitudes(p);
  read_max_amplitude(p);
  if (!read_amplitudes(p)) return;
  // The last slot in use: 24 amplitudes end at slot 121. It is set only when all of them have been
  // read.
  phase_state.further_last_slot(p) = phase_control.furth(p) + first_amplitude_slot;
}

void write_symmetry_modes(int unit, int p) {
  auto& st = atom_state;
  write_pcr_record(unit, "! Polarisation Vectors of Symmetry Modes for each atom ");
  write_pcr_record(unit, Pcr_Line().text("V_MODES ").i(4, st.n_vector_modes(p)).str());
  write_pcr_record(unit, "! Nm  Atm     Irrep               Vx        Vy        Vz         Coeff");
  // Bounded by the rows of the table, so that no row outside it is read.
  const int nv = std::min(st.n_vector_modes(p), st.pol_rows);
  for (int i = 1; i <= nv; ++i) {
    const Pol_Vector& r = st.pol_vector(i, p);
    Pcr_Line l;
    l.i(4, r.nm).blanks(2).text(r.atm.view()).blanks(2).text(r.irrep.view()).blanks(2);
    l.f(10, 6, r.v[0]).f(10, 6, r.v[1]).f(10, 6, r.v[2]).f(12, 6, r.coeff);
    write_pcr_record(unit, l.str());
  }
  write_pcr_record(unit, "! Amplitudes of Symmetry Modes  ");
  const int n = std::clamp(st.n_amplitudes(p), 0, limits::nats);
  std::vector<int> flags(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) flags[k - 1] = st.amplitude_flag(p, k);
  int width = 2;
  // The shortest accepted form may differ from the one that was read, but it decodes to the same
  // flags. The width comes back with it and applies to every value on the line.
  const std::vector<int> rest = encode_flags(flags, width);
  // The first value has the four blanks before it; the others keep one.
  Pcr_Line l;
  l.text("A_MODES ").i(4, n).blanks(4);
  for (std::size_t k = 0; k < rest.size(); ++k) {
    if (k == 0) l.text(rt::fmt("(i" + std::to_string(width) + ")", rest[k]));
    else
      l.i(width, rest[k]);
  }
  write_pcr_record(unit, l.str());
  // Written only if the control file had the line, so a value in use by default does not appear as
  // a given one.
  if (st.max_amplitude_given(p))
    write_pcr_record(unit, Pcr_Line().text("Max_Amplitude ").f(9, 4, phase_parameters.max_amplitude(p)).str());
  const int na = std::min(n, limits::n_amplitudes_max);
  for (int k = 1; k <= na; ++k) {
    Pcr_Line a;
    // Six blanks and a name of 14 characters fill the 20 columns, which keeps the values aligned
    // under one another.
    a.text(rt::ftext(20, "      " + std::string(st.amplitude_name_at(p, k).view())));
    a.f(14, 6, phase_pattern_parameters.value(p, first_amplitude_slot + k, 1));
    a.f(14, 6, phase_pattern_parameters.code(p, first_amplitude_slot + k, 1));
    write_pcr_record(unit, a.str());
  }
}

}  // namespace tessaro
