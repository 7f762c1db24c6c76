// Dynamic arrays of the engine and the dimensions file.
#include "refinement/refinement_arrays.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

// Counted sizes of the arrays that are allocated, so that a release takes
// off exactly what the allocation added.
struct Counted {
  const char* name;  // name in the release messages
  // The size as passed by the allocating call, which need not equal the storage taken: VALX has
  // one element more than it counts.
  std::int64_t bytes = 0;
  // Tells an array that was allocated with zero bytes from one that was never allocated or is
  // already released.
  bool held = false;
};

// A negative extent means an empty array.
std::int64_t nonneg(std::int64_t v) { return std::max<std::int64_t>(v, 0); }

// Element count of an array of the given extents, or nullopt when it cannot
// be held by the address space.
std::optional<std::size_t> element_count(std::int64_t a, std::int64_t b = 1, std::int64_t c = 1) {
  a = nonneg(a);
  b = nonneg(b);
  c = nonneg(c);
  // The quotient by 64 leaves room for elements of up to 64 bytes within the address range.
  const auto max = static_cast<std::int64_t>(std::numeric_limits<std::ptrdiff_t>::max() / 64);
  // Dividing the bound instead of multiplying the extents keeps the test itself from overflowing.
  // The zero test guards the division.
  if (a != 0 && b > max / a) return std::nullopt;
  const std::int64_t ab = a * b;
  if (ab != 0 && c > max / ab) return std::nullopt;
  return static_cast<std::size_t>(ab * c);
}

// The bytes an array now holds replace what it held before (an array
// resized keeps one count, not two).
void hold(Counted& k, std::int64_t bytes) {
  // Without this step a second allocation of the same array would count it twice, and a later
  // release would take off only the newer size.
  if (k.held) run_dimensions.allocated_bytes -= k.bytes;
  k.bytes = bytes;
  k.held = true;
  run_dimensions.allocated_bytes += bytes;
}

// Gives the array n elements set to T{}, with indices starting at lower, and books the bytes the
// caller states. Sizes that cannot be held are thrown as bad_alloc, so they meet the same report
// as a failed allocation. The booking comes last, so the failure report does not include this
// array.
template <class T>
void alloc1(rt::Array1<T>& a, Counted& k, const char* report_name, std::int64_t n, std::int64_t counted,
            int lower = 1) {
  try {
    if (!element_count(n) || n > std::numeric_limits<int>::max()) throw std::bad_alloc();
    a.resize(static_cast<int>(nonneg(n)), T{}, lower);
  } catch (const std::bad_alloc&) {
    report_allocation_failure(report_name);
  } catch (const std::length_error&) {
    report_allocation_failure(report_name);
  }
  hold(k, counted);
}

// The two-dimensional counterpart of alloc1. The element size goes in as the third extent, so the
// bound covers the bytes and not just the elements, and each extent must also fit an int because
// resize takes ints.
template <class T>
void alloc2(rt::Array2<T>& a, Counted& k, const char* report_name, std::int64_t rows, std::int64_t cols,
            std::int64_t counted) {
  try {
    if (!element_count(rows, cols, static_cast<std::int64_t>(sizeof(T))) || rows > std::numeric_limits<int>::max() ||
        cols > std::numeric_limits<int>::max())
      throw std::bad_alloc();
    a.resize(static_cast<int>(nonneg(rows)), static_cast<int>(nonneg(cols)));
  } catch (const std::bad_alloc&) {
    report_allocation_failure(report_name);
  } catch (const std::length_error&) {
    report_allocation_failure(report_name);
  }
  hold(k, counted);
}

// One entry per array, in allocation order; WGHT is released last.
enum Index : int {
  // These values index the table of counts below, so a new entry must go into both at the same
  // place. The sixteen from i_ff to i_corr must stay together and in order, since they are reached
  // as i_ff + k.
  i_nampar,
  i_ili,
  i_numpar,
  i_jpout,
  i_iana,
  i_shf,
  i_vlim1,
  i_vlim2,
  i_vl_ch,
  i_deriv,
  i_vx,
  i_dvx,
  i_valx,
  i_svalx,
  i_rjac,
  i_tann,
  i_tann2,
  i_hss,
  i_dersto,
  i_soluc,
  i_spec_ref,
  i_irefs,
  i_extrasxinfo,
  i_wght,
  i_mlt,
  i_icod,
  i_ihkl,
  i_code_ph,
  i_ff,
  i_fhasen,
  i_halfl,
  i_halfg,
  i_gam,
  i_ggi,
  i_cci,
  i_alfi,
  i_beti,
  i_sl_i,
  i_dl_i,
  i_asfa,
  i_bsfa,
  i_fobs,
  i_sigm,
  i_corr,
  i_refs,
  i_mhv,
  i_txv,
  i_y,
  i_var,
  i_yc,
  i_bk,
  i_kr,
  i_iww,
  n_arrays
};

// Entry i belongs to Index value i: i_hss is 17 and HSS stands eighteenth. These names are
// separate from those passed to alloc1 and alloc2 for the failure report.
std::array<Counted, n_arrays> counted = {{
    {"NAMPAR"},  {"ILI"},   {"NUMPAR"},   {"JPOUT"}, {"IANA"},        {"SHF"},  {"VLM1"}, {"VLM2"},  {"VL_ch"},
    {"DERIV"},   {"VX"},    {"DVX"},      {"VALX"},  {"SVALX"},       {"RJAC"}, {"TANN"}, {"TANN2"}, {"HSS"},
    {"DERSTO"},  {"SOLUC"}, {"spec_ref"}, {"IREFS"}, {"extraSXinfo"}, {"WGHT"}, {"MLT"},  {"ICOD"},  {"IHKL"},
    {"code_ph"}, {"FF"},    {"PHASEN"},   {"HALFL"}, {"HALFG"},       {"GAM"},  {"GGI"},  {"CCI"},   {"ALFI"},
    {"BETI"},    {"SL_I"},  {"DL_I"},     {"ASFA"},  {"BSFA"},        {"FOBS"}, {"SIGM"}, {"CORR"},  {"REFS"},
    {"Mhv"},     {"TXV"},   {"Y"},        {"VAR"},   {"YC"},          {"BK"},   {"KR"},   {"IWW"},
}};

// Bytes that resizing the pattern columns added (or, negative, took off)
// since the arrays were allocated.
std::int64_t resized_bytes = 0;

// Frees the array in any case but corrects the total only when the entry is held, so releasing an
// array twice, or one never allocated, leaves the total right.
template <class A>
void release(A& a, Index i) {
  a.release();
  if (counted[i].held) {
    run_dimensions.allocated_bytes -= counted[i].bytes;
    counted[i].held = false;
    counted[i].bytes = 0;
  }
}

// Reads the integer of a value field in free form; nullopt when it cannot.
std::optional<std::int32_t> read_limit(std::string_view field) {
  // A blank field counts as no value, the same as one that cannot be read, and leads the caller to
  // the standard value.
  if (rt::trim(field).empty()) return std::nullopt;
  std::int32_t v = 0;
  const std::string record(field);
  if (rt::list_read(record, rt::InList(&v)) != 0) return std::nullopt;
  return v;
}

// Changes only the letters a to z, whatever the locale.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// Releases every array of the table and brings the byte total back by what was booked for them. It
// may be called with only some of the arrays allocated, as happens when an allocation fails
// halfway.
void deallocate_refinement_arrays() {
  release(nampar, i_nampar);
  release(ili, i_ili);
  release(numpar, i_numpar);
  release(jpout, i_jpout);
  release(iana, i_iana);
  release(shf, i_shf);
  release(vlim1, i_vlim1);
  release(vlim2, i_vlim2);
  release(vl_ch, i_vl_ch);
  release(deriv, i_deriv);
  release(vx, i_vx);
  release(dvx, i_dvx);
  release(valx, i_valx);
  release(svalx, i_svalx);
  release(rjac, i_rjac);
  release(tann, i_tann);
  release(tann2, i_tann2);
  release(hss, i_hss);
  release(dersto, i_dersto);
  release(soluc, i_soluc);
  release(spec_ref, i_spec_ref);
  release(irefs, i_irefs);
  release(extrasxinfo, i_extrasxinfo);
  release(mlt, i_mlt);
  release(icod, i_icod);
  release(ihkl, i_ihkl);
  release(code_ph, i_code_ph);
  rt::Array2<float>* reals[] = {&ff,   &fhasen, &halfl, &halfg, &gam,  &ggi,  &cci,  &alfi,
                                &beti, &sl_i,   &dl_i,  &asfa,  &bsfa, &fobs, &sigm, &corr};
  // The order of reals must follow the Index entries from i_ff on. A swapped pair would take off
  // the count of the wrong array.
  for (int k = 0; k < 16; ++k) release(*reals[k], static_cast<Index>(i_ff + k));
  release(refs, i_refs);
  release(mhv, i_mhv);
  release(txv, i_txv);
  release(y, i_y);
  release(var, i_var);
  release(yc, i_yc);
  release(bk, i_bk);
  release(kr, i_kr);
  release(iww, i_iww);
  release(wght, i_wght);
  // What pattern-count changes added or took off the arrays goes with them.
  run_dimensions.allocated_bytes -= resized_bytes;
  // Cleared once taken off, so that a second call does not subtract it again.
  resized_bytes = 0;
  // Zero means that the derivative ring has the size given by the dimensions and is not widened.
  run_dimensions.ring_slots = 0;
}

// Sets the four size limits of the run. A file tessaro.dim in the working directory comes first,
// then one in the directory named by the environment variable TESSARO. A limit that the file does
// not give legibly keeps its standard value, with a warning; having no file at all is accepted
// silently. It must run before allocate_refinement_arrays, which takes its extents from these
// limits.
void read_dimensions_file() {
  auto& rd = run_dimensions;
  std::string file;
  if (rt::file_exists("tessaro.dim")) {
    file = "tessaro.dim";
  } else if (auto dir = rt::get_environment_variable("TESSARO"); dir && !rt::trim(*dir).empty()) {
    std::string d(rt::trim(*dir));
    const std::string sys(rt::trim(run_identity.system_name));
    std::string sep;
    // For a system name other than these four no separator is added, and the variable must then
    // end in one itself.
    if (sys == "WIN") sep = "\\";
    else if (sys == "LIN" || sys == "SOL" || sys == "MAC")
      sep = "/";
    // The directory is known not to be blank here, so back() has a character to look at.
    if (!sep.empty() && d.back() != sep[0]) d += sep;
    if (rt::file_exists(d + "tessaro.dim")) file = d + "tessaro.dim";
  }
  // The standards go in first, so each early return below leaves a full set of limits.
  rd.maxpoint = standard_maxpoint;
  rd.maxreflx = standard_maxreflx;
  rd.maxparam = standard_maxparam;
  rd.maxoverl = standard_maxoverl;
  if (file.empty()) return;

  if (rt::open_old_readonly(99, file) != 0) {
    window_message_writer("=>       WARNING: error opening file tessaro.dim");
    window_message_writer("                  Standard dimensions are adopted");
    return;
  }
  struct Limit {
    const char* key;       // first five letters, upper case
    const char* warning;   // first warning line
    const char* standard;  // second warning line
    // Points into run_dimensions, so that storing a value that was read changes the limit
    // directly.
    std::int32_t* value;
    std::int32_t standard_value;
  };
  // The order counts: a line without a known key is assigned by its position, the first to
  // MaxPOINT and the fourth to MaxOVERL.
  std::array<Limit, 4> lims = {{
      {"MAXPO", "=>       WARNING: error reading MaxPOINT in file tessaro.dim",
       "                  Standard value MaxPOINT = 70000 adopted", &rd.maxpoint, standard_maxpoint},
      {"MAXRE", "=>       WARNING: error reading MaxREFLX  in file tessaro.dim",
       "                  Standard value MaxREFLX = 20000 adopted", &rd.maxreflx, standard_maxreflx},
      {"MAXPA", "=>       WARNING: error reading MaxPARAM  in file tessaro.dim",
       "                  Standard value MaxPARAM = 500 adopted", &rd.maxparam, standard_maxparam},
      {"MAXOV", "=>       WARNING: error reading MaxOVERL  in file tessaro.dim",
       "                  Standard value MaxOVERL = 4096 adopted", &rd.maxoverl, standard_maxoverl},
  }};
  // For each limit: its field as a keyed line gives it and as the line at
  // its position gives it (nullopt: no such line). A key wins over a
  // position.
  std::array<std::optional<std::string>, 4> keyed, positional;
  std::string record;
  int position = 0;
  while (rt::read_record(99, record) == 0) {
    const std::string_view line(record);
    const std::string left = rt::adjustl(line);
    // Blank lines and lines of comment do not advance the position.
    if (rt::trim(left).empty() || left[0] == '!') continue;
    // Keyed lines advance it too, so an unkeyed line after one keyed line is the second and stands
    // for MaxREFLX.
    ++position;
    const std::size_t eq = line.find('=');
    const std::size_t bang = line.find('!');
    std::string field;
    // An "=" inside a comment does not count. From "MaxPOINT = 90000 ! points" the field is "
    // 90000 " and the key becomes MAXPO. A line without "=" keeps an empty field, which later
    // gives the standard value.
    if (eq != std::string_view::npos && (bang == std::string_view::npos || bang > eq)) {
      const std::size_t end = bang == std::string_view::npos ? line.size() : bang;
      field = std::string(line.substr(eq + 1, end - eq - 1));
    }
    // The key: the text before "=", left-adjusted, first five letters.
    std::string key;
    const std::string before = rt::adjustl(line.substr(0, eq == std::string_view::npos ? 0 : eq));
    // A key shorter than five letters matches none of the limits, and letters after the fifth are
    // ignored.
    for (std::size_t i = 0; i < before.size() && key.size() < 5; ++i) key += upper(before[i]);
    int target = -1;
    for (int k = 0; k < 4; ++k)
      if (key == lims[k].key) target = k;
    // Of two lines with the same key the later one holds.
    if (target >= 0) keyed[static_cast<std::size_t>(target)] = field;
    else if (position <= 4)
      positional[static_cast<std::size_t>(position - 1)] = field;
  }
  rt::close_unit(99);
  for (std::size_t k = 0; k < 4; ++k) {
    // The keyed line wins even when its field is unreadable; the line at the position is not tried
    // in its place.
    const std::optional<std::string>& field = keyed[k] ? keyed[k] : positional[k];
    const std::optional<std::int32_t> v = field ? read_limit(*field) : std::nullopt;
    // Any integer that can be read is taken, a negative one too; the allocation treats negative
    // extents as zero.
    if (v) {
      *lims[k].value = *v;
    } else {
      window_message_writer(lims[k].warning);
      window_message_writer(lims[k].standard);
    }
  }
}

// Allocates all arrays of the run from the limits and the number of patterns, so both must be set
// before. The last argument or last but one of each call is the size to be booked, mostly the
// elements times a fixed number of bytes: with MaxPARAM = 500, RJAC is booked as 500 * 500 * 4 =
// 1000000 bytes.
void allocate_refinement_arrays() {
  const auto& rd = run_dimensions;
  const std::int64_t P = rd.maxparam, R = rd.maxreflx, Q = rd.maxpoint, O = rd.maxoverl;
  // Kept within the fixed limit of patterns; with no patterns the columns that depend on N are
  // empty.
  const std::int64_t N = std::clamp(rd.npatt, 0, limits::npatt);
  const std::int64_t p = nonneg(P), r = nonneg(R), q = nonneg(Q), o = nonneg(O);
  alloc1(nampar, counted[i_nampar], "NAMPAR", p, p * 20);
  alloc1(ili, counted[i_ili], "ILI", p, p * 4);
  alloc1(numpar, counted[i_numpar], "NUMPAR", p, p * 4);
  alloc1(jpout, counted[i_jpout], "JPOUT", p, p * 4);
  alloc1(iana, counted[i_iana], "IANA", p, p * 4);
  alloc1(shf, counted[i_shf], "SHF", p, p * 4);
  alloc1(vlim1, counted[i_vlim1], "VLIM1", p, p * 4);
  alloc1(vlim2, counted[i_vlim2], "VLIM2", p, p * 4);
  alloc1(vl_ch, counted[i_vl_ch], "VL_Ch", p, p);
  alloc1(deriv, counted[i_deriv], "DERIV", p, p * 4);
  alloc1(vx, counted[i_vx], "VX", p, p * 4);
  alloc1(dvx, counted[i_dvx], "DVX", p, p * 4);
  // VALX and SVALX run from 0 to MaxPARAM, hence the extra element and the lower bound 0. The
  // extra element is not booked.
  alloc1(valx, counted[i_valx], "VALX", P < 0 ? 0 : P + 1, p * 4, 0);
  alloc1(svalx, counted[i_svalx], "SVALX", P < 0 ? 0 : P + 1, p * 4, 0);
  alloc2(rjac, counted[i_rjac], "RJAC", p, p, p * p * 4);
  run_dimensions.ring_slots = 0;
  alloc1(tann, counted[i_tann], "TANN", o, o * 4);
  alloc1(tann2, counted[i_tann2], "TANN2", o, o * 4);
  alloc1(hss, counted[i_hss], "HSS", o, o * 4);
  alloc2(dersto, counted[i_dersto], "DERSTO", p, o, o * p * 4);
  alloc2(soluc, counted[i_soluc], "SOLUC", p, 10, p * 40);
  alloc2(spec_ref, counted[i_spec_ref], "SPEC_REF", r, N, r * N);
  alloc2(irefs, counted[i_irefs], "IREFS", r, N, r * N * 4);
  alloc2(extrasxinfo, counted[i_extrasxinfo], "extraSXinfo", r, N, r * N * 60);
  alloc1(wght, counted[i_wght], "WGHT", N, N * 25);
  alloc2(mlt, counted[i_mlt], "MLT", r, N, r * N * 4);
  alloc2(icod, counted[i_icod], "ICOD", r, N, r * N * 4);
  alloc2(ihkl, counted[i_ihkl], "IHKL", r, N, r * N * 4);
  // This array has a column for every pattern the limits allow, not just for those of the run.
  alloc2(code_ph, counted[i_code_ph], "Code_ph", r, limits::npatt, r * limits::npatt);
  struct Real_Array {
    rt::Array2<float>* a;
    const char* name;
  };
  const Real_Array reals[] = {{&ff, "FF"},     {&fhasen, "FHASEN"}, {&halfl, "HALFL"}, {&halfg, "HALFG"},
                              {&gam, "GAM"},   {&ggi, "GGI"},       {&cci, "CCI"},     {&alfi, "ALFI"},
                              {&beti, "BETI"}, {&sl_i, "SL_I"},     {&dl_i, "DL_I"},   {&asfa, "ASFA"},
                              {&bsfa, "BSFA"}, {&fobs, "FOBS"},     {&sigm, "SIGM"},   {&corr, "CORR"}};
  // The order of reals must agree with the Index entries here as well, and with the list in
  // deallocate_refinement_arrays.
  for (int k = 0; k < 16; ++k) alloc2(*reals[k].a, counted[i_ff + k], reals[k].name, r, N, r * N * 4);
  // Six columns for each pattern.
  alloc2(refs, counted[i_refs], "REFS", r, 6 * N, r * 6 * N * 4);
  alloc2(mhv, counted[i_mhv], "Mhv", 3, r, r * 12);
  alloc2(txv, counted[i_txv], "TXV", q, N, q * N * 4);
  alloc2(y, counted[i_y], "Y", q, N, q * N * 4);
  alloc2(var, counted[i_var], "VAR", q, N, q * N * 4);
  alloc2(yc, counted[i_yc], "YC", q, N, q * N * 4);
  alloc2(bk, counted[i_bk], "BK", q, N, q * N * 4);
  alloc2(kr, counted[i_kr], "KR", q, N, q * N * 4);
  // IWW also holds per-reflection weights of the intensity readers, so it
  // has room for MaxREFLX rows when that exceeds MaxPOINT.
  const auto w = std::max(q, r);
  alloc2(iww, counted[i_iww], "IWW", w, N, w * N * 4);
}

// Trades unused parameter rows of DERSTO for more slots within the storage the dimensions give it.
// With MaxPARAM 500 and MaxOVERL 4096 there are 2048000 floats: 200 refined parameters allow 10240
// slots, and 50 would allow 40960 but are held at a MaxREFLX of 20000. Returns true only when a
// widened ring was formed. Whenever the rings are formed anew their former contents are lost.
bool widen_derivative_ring(int n_refined) {
  const auto& rd = run_dimensions;
  // At least one row, which also keeps the division below from a zero divisor.
  const std::int64_t rows = std::max(n_refined, 1);
  const std::int64_t floats = nonneg(rd.maxparam) * nonneg(rd.maxoverl);
  std::int64_t slots = std::min<std::int64_t>(nonneg(rd.maxreflx), floats / rows);
  // A widened ring has the rows of the refined parameters it was widened
  // for: more of them take it anew (back to the dimensions' ring when it
  // held no more).
  const bool short_rows = rd.ring_slots > 0 && dersto.rows() < rows;
  // Nothing is gained and the present rows suffice, so the rings and their contents stay as they
  // are.
  if (slots <= derivative_ring_slots() && !short_rows) return false;
  // The rings of tan theta, tan 2theta and the half widths, of n slots.
  const auto form_angle_rings = [](std::int64_t n) {
    release(tann, i_tann);
    release(tann2, i_tann2);
    release(hss, i_hss);
    alloc1(tann, counted[i_tann], "TANN", n, n * 4);
    alloc1(tann2, counted[i_tann2], "TANN2", n, n * 4);
    alloc1(hss, counted[i_hss], "HSS", n, n * 4);
  };
  // Released before the new one is allocated, so that the old and the new ring never take up
  // memory together.
  release(dersto, i_dersto);
  // Reached when a widened ring has too few rows and the new count of parameters leaves no gain:
  // 500 refined parameters of 500 give just the 4096 slots of the dimensions. The full number of
  // rows comes back.
  if (slots <= nonneg(rd.maxoverl)) {
    alloc2(dersto, counted[i_dersto], "DERSTO", nonneg(rd.maxparam), nonneg(rd.maxoverl), floats * 4);
    form_angle_rings(nonneg(rd.maxoverl));
    run_dimensions.ring_slots = 0;
    return false;
  }
  // The angle and width rings are indexed by the same slots as DERSTO's columns, so they must grow
  // with it.
  form_angle_rings(slots);
  alloc2(dersto, counted[i_dersto], "DERSTO", rows, slots, rows * slots * 4);
  // Stored last, when the rings have this size; a value above zero marks the ring as widened for
  // the next call.
  run_dimensions.ring_slots = static_cast<std::int32_t>(slots);
  return true;
}

// For code that resizes pattern columns itself. The change goes into the total and is also kept
// apart, because the entries of the table still hold the sizes of the allocation.
void count_resized_bytes(std::int64_t change) {
  run_dimensions.allocated_bytes += change;
  resized_bytes += change;
}

// Replaces Y by an array of two columns whatever the number of patterns, so the intensities it
// held are gone. The two columns of four-byte values give the 8 bytes per point.
void allocate_annealing_arrays() {
  release(y, i_y);
  const std::int64_t q = nonneg(run_dimensions.maxpoint);
  alloc2(y, counted[i_y], "Y_SimAnneal", q, 2, q * 8);
}

// Writes the name and the memory held, releases everything and ends the program with code 1, so an
// allocation that fails does not come back to its caller.
void report_allocation_failure(std::string_view name) {
  // Taken before the release below, which lowers the total.
  const std::int64_t held = run_dimensions.allocated_bytes;
  std::string bytes = rt::fmt("(i10)", held);
  // A number too wide for the ten places is written as asterisks. A total of 12000000000 bytes has
  // eleven digits and is then written in full.
  if (bytes.find('*') != std::string::npos) bytes = std::to_string(held);
  window_message_writer(rt::ftext(80, " => Error allocating " + std::string(name)));
  window_message_writer(rt::ftext(80, "    Already allocated memory: " + bytes + " bytes"));
  window_message_writer(rt::ftext(80, "    Deallocation of memory and stop proceeds"));
  deallocate_refinement_arrays();
  rt::stop_program(1);
}

}  // namespace tessaro
