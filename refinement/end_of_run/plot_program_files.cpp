// Files of outside plotting programs: the IGOR text file of a pattern
// (profile file option 2) and the Grace project file (option 7).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/agreement.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/end_of_run/output_fields.h"
#include "refinement/end_of_run/plot_files.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {
namespace {

namespace of = output_fields;

// Returns an owned copy, so the result does not depend on the lifetime of the text passed in.
std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

std::string title_without_comm() {
  std::string_view t = control_file_head.title;
  // The prefix is removed only after the comparison has shown that four characters are there.
  if (t.substr(0, 4) == "COMM") t.remove_prefix(4);
  return trimmed(t);
}

// Truncation towards zero of a real that has an integer (finite, inside
// the 64-bit range); none otherwise.
std::optional<std::int64_t> trunc_real(float v) {
  // The limit lies just below 2 to the power 63, about 9.223e18, so the cast that follows is
  // always defined. A value of -2.7 gives -2; NaN and infinities give none.
  if (!std::isfinite(v) || std::abs(v) >= 9.2e18f) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

// Iw of a value that may have no integer: asterisks then.
std::string int_field(int w, std::optional<std::int64_t> v, bool blank_before) {
  // The asterisks fill exactly w characters, so a missing value keeps its column: width 6 gives
  // ******.
  return v ? of::i_wide(w, *v, blank_before) : std::string(static_cast<std::size_t>(w), '*');
}

// All records of both writers pass through here. A failed write stops the run with the file's
// name, so callers need not check a status.
void put(int unit, std::string_view line) {
  const int status = rt::write_record(unit, line);
  if (status != 0)
    rt::stop_program(2, " Error writing file " + rt::unit_file_name(unit) + ": " + rt::iostat_message(status));
}

bool excluded(int p, float x) {
  // Regions are numbered from 1 and both of their ends belong to them. With no regions the loop is
  // skipped and nothing is excluded.
  for (int k = 1; k <= pattern_control.nex(p); ++k) {
    if (control_file_head.exc_low(k, p) <= x && x <= control_file_head.exc_high(k, p)) return true;
  }
  return false;
}

int phase_of(std::int32_t word) {
  // The division truncates towards zero, which the negative branch relies on. A word of 3 *
  // 134217728 + 5 gives phase 3; -2 * 134217728 - 5 gives q = -2 and so phase 10. The packing must
  // stay in step with this decoding.
  const int q = word / 134217728;
  return q >= 0 ? q : 8 - q;
}

// ---------------------------------------------------------------------------
// IGOR
// ---------------------------------------------------------------------------

// Phase numbers and region numbers in wave names take the digits they need.
std::string num(int k) { return std::to_string(k); }

}  // namespace

// Scans the points for the plot heights, sorts the reflections by phase, then writes the data
// waves followed by the "X" commands that display them. The order matters, as the commands refer
// to the waves by the names given above them. Unit 17 must be open on entry and is closed at the
// end.
void write_igor_file(int p, int nrefl, int nph, int npts) {
  constexpr int u = 17;
  const int job = pattern_control.job(p);
  // The size of job selects fit or calculation and its sign the abscissa: -1 is a fit against TOF,
  // 2 a calculation against TwoTheta. The waves, commands and text box below all follow these two
  // flags.
  const bool fit = std::abs(job) < 2;
  const bool tof = job < 0;
  const float thmin = pattern_control.thmin(p), thmax = pattern_control.thmax(p);

  const std::string d = rt::date_text(), tm = rt::time_text();  // yyyymmdd, hhmmss.sss
  // The pieces are reordered from yyyymmdd to dd/mm/yyyy; the time keeps one decimal of the
  // seconds.
  const std::string date = d.substr(6, 2) + "/" + d.substr(4, 2) + "/" + d.substr(0, 4);
  const std::string time = tm.substr(0, 2) + ":" + tm.substr(2, 2) + ":" + tm.substr(4, 4);

  bool any = false;
  // The start values hold only until the first point in range replaces them through any, so a
  // pattern lying wholly below zero still gets its true maximum. Without a fit dmax keeps its
  // start value and only feeds an offset that is not written.
  float ymax = 0.0f, dmax = -99999.0f;
  for (int i = 1; i <= npts; ++i) {
    const float x = txv(i, p);
    // Only points inside the limits set the heights, although all points are written to the wave
    // further down.
    if (!(thmin <= x && x <= thmax)) continue;
    float v = yc(i, p);
    if (std::abs(job) <= 1) v = std::max(v, y(i, p));
    ymax = any ? std::max(ymax, v) : v;
    if (std::abs(job) <= 1) dmax = any ? std::max(dmax, y(i, p) - yc(i, p)) : y(i, p) - yc(i, p);
    any = true;
  }
  if (!any) ymax = 0.0f;
  // h = trunc(ymax / 30), q = h / 4 and the heights and offsets built on
  // them; none when ymax / 30 has no integer.
  const std::optional<std::int64_t> h = trunc_real(ymax / 30.0f);
  std::optional<std::int64_t> q, tick, step, excl, diff_offset;
  if (h) {
    // Rows of height h are separated by gaps q and stacked below zero. With ymax 12000 and two
    // phases, h = 400 and q = 100: the ticks run from 0 to -400 and, moved by step = -500, from
    // -500 to -900, which is also excl.
    q = *h / 4;
    tick = -*h;
    step = -*h - *q;
    excl = -(static_cast<std::int64_t>(nph) * *h + static_cast<std::int64_t>(nph - 1) * *q);
    // Moves the difference curve so that its highest point lies one gap below the last tick row.
    // Continuing the example, dmax 250 gives 250 + 2 * 500 = 1250, hence an offset of -1250 and a
    // top at -1000. This d hides the date string of the same name.
    const auto d = trunc_real(dmax + static_cast<float>(nph) * static_cast<float>(*h + *q));
    if (d) diff_offset = -*d;
  }

  // A negative phase count gives an empty list instead of a huge unsigned size.
  std::vector<std::string> label(static_cast<std::size_t>(std::max(nph, 0)));
  std::string names;
  for (int k = 1; k <= nph; ++k) {
    label[k - 1] = "Phase" + num(k);
    std::string name = trimmed(phase_texts.name(k).view());
    if (name.size() > 30) name.resize(30);
    // A backslash and the letter r are written, not a carriage return; IGOR turns the pair into a
    // line break in the text box.
    if (k > 1) names += "\\r";
    names += name;
  }
  // The limit applies to the joined text, separators included, so with many phases the last names
  // can be cut or lost.
  if (names.size() > 240) names.resize(240);

  std::vector<std::vector<float>> ticks(label.size());
  for (int j = 1; j <= nrefl; ++j) {
    const int ph = phase_of(irefs(j, p));
    // The range test also guards the index: a word that decodes to a phase outside 1..nph gets no
    // tick.
    if (ph >= 1 && ph <= nph) ticks[ph - 1].push_back(reflection_tick_position(j, p, ph));
  }

  put(u, "IGOR");
  const std::string x_name = tof ? "TOF" : "TwoTheta";
  put(u, fit ? "WAVES     " + x_name + ",       Iobs,   Icalc,  Diff" : "WAVES     " + x_name + ",       Icalc");
  put(u, "BEGIN");
  for (int i = 1; i <= npts; ++i) {
    std::string row = of::f_wide(12, 3, txv(i, p), true);
    if (fit) {
      // The order of the values must match the wave names in the WAVES line: observed, calculated,
      // difference.
      for (float v : {y(i, p), yc(i, p), y(i, p) - yc(i, p)}) row += of::f_wide(12, 2, v, true);
    } else {
      row += of::f_wide(12, 2, yc(i, p), true);
    }
    put(u, row);
  }
  put(u, "END");
  for (int k = 1; k <= nph; ++k) {
    put(u, "WAVES     " + label[k - 1] + ", tik" + num(k));
    put(u, "BEGIN");
    // A phase without reflections still gets its waves, with one blank record in the block,
    // because the append commands below name the waves of every phase.
    if (ticks[k - 1].empty()) put(u, "");
    // All ticks of a phase carry the same value -h; display mode 1 later draws them as sticks from
    // zero to that depth.
    for (float x : ticks[k - 1]) put(u, of::f_wide(12, 3, x, true) + " " + int_field(10, tick, false));
    put(u, "END");
  }
  const int nex = pattern_control.nex(p);
  for (int e = 1; e <= nex; ++e) {
    // The region is clipped to the plotted limits. Its two end points share the height excl, and
    // mode 7 below fills from there to zero, which shades a rectangle behind the tick rows.
    const float lo = std::max(thmin, control_file_head.exc_low(e, p));
    const float hi = std::min(thmax, control_file_head.exc_high(e, p));
    put(u, "WAVES Excrg" + num(e) + ", excl" + num(e));
    put(u, "BEGIN");
    put(u, of::f_wide(12, 2, lo, true) + " " + int_field(10, excl, false));
    put(u, of::f_wide(12, 2, hi, true) + " " + int_field(10, excl, false));
    put(u, "END");
  }
  put(u, "X Silent 1");
  put(u, "X DefaultFont Times");
  if (fit) {
    put(u, "X Display Iobs, Icalc, Diff vs " + x_name);
    put(u, "X Modify mode(Iobs)=2, rgb(Iobs)=(0,0,0), rgb(Diff)=(3800,44400,4000)");
    // The wave holds the points outside the limits too; this command restricts the view to
    // thmin..thmax.
    put(u, "X SetAxis bottom " + of::f_wide(8, 2, thmin, false) + ", " + of::f_wide(8, 2, thmax, false));
    put(u, "X Modify lsize(Iobs)=2");
    // The difference wave keeps its true values; only its display is shifted, by the offset worked
    // out above.
    put(u, "X Modify offset(Diff)={0," + int_field(7, diff_offset, false) + "}");
  } else {
    // The abscissa wave is named for what it holds.
    put(u, "X Display Icalc vs " + x_name);
  }
  put(u, "X Modify wbRGB=(48483,64909,65535), gbRGB=(64612,65535,49415)");
  put(u, "X Modify mirror(left)=2, mirror(bottom)=2");
  put(u, "X Modify gfSize=12");
  for (int e = 1; e <= nex; ++e) {
    put(u, "X Append excl" + num(e) + " vs Excrg" + num(e));
    put(u, "X Modify mode(excl" + num(e) + ")=7, hbFill(excl" + num(e) + ")=4");
    put(u, "X Modify rgb(excl" + num(e) + ")=(6421,62320,64794)");
  }
  for (int k = 1; k <= nph; ++k) {
    put(u, "X Append tik" + num(k) + " vs " + label[k - 1]);
    put(u, "X Modify mode(tik" + num(k) + ")=1");
  }
  // The first phase stays at zero, so the loop starts at 2. With step -500, phase 3 is moved by 2
  // * -500 = -1000. The tick waves themselves are all equal in height.
  for (int k = 2; k <= nph; ++k)
    put(u, "X Modify offset(tik" + num(k) + ")={0," +
               int_field(6, step ? std::optional<std::int64_t>((k - 1) * *step) : std::nullopt, false) + "}");
  const std::string code = trimmed(run_identity.file_code);
  const std::string box = "X TextBox /F=2/S=3/A=RT \"";
  if (fit) {
    // Chi2 appears only for a fit; the two calculation variants differ by the note on Poisson
    // noise, which depends on dum.
    put(u, box + "Files: " + code + "\\rDate of fit: \\Z09 " + date + "/ " + time + "\\Z12\\r" + names +
               "\\rChi2 = " + of::f_wide(7, 2, pattern_agreement(p).all.chi2, false) + "\"");
  } else if (run_control.dum != 0) {
    put(u, box + "File:" + code + "\\rPattern calculation: \\Z09 " + date + "/ " + time +
               "\\Z12\\rRandomized with Poisson noise\\r" + names + "\"");
  } else {
    put(u, box + "File:" + code + "   \\rPattern calculation: \\Z09 " + date + "/ " + time + "\\Z12\\r" + names + "\"");
  }
  put(u, "X Label left \"\\Z14Intensity\"");
  put(u, tof ? "X Label bottom \"\\Z14 TOF(in micro-seconds)\"" : "X Label bottom \"\\Z142-Theta (in degrees)\"");
  put(u, "X TileWindows/O=1/C");
  put(u, "X ShowInfo");
  put(u, "X | Title of data set: " + title_without_comm());
  put(u, "X | Date of run: " + date + " / " + time);
  put(u, "X Beep");
  put(u, "X Beep");
  // The caller opened this unit, but the file is complete here and must not be written to
  // afterwards.
  rt::close_unit(u);
}

// ---------------------------------------------------------------------------
// Grace
// ---------------------------------------------------------------------------

namespace {

// Written line by line as it stands. The colour and font numbers mapped here are the ones the
// later tables use: colour 2, for instance, is the red of the calculated curve and 15 the green of
// the reflection marks.
constexpr const char* grace_head[] = {
    "# Grace project file",
    "#",
    "@version 50110",
    "@page size 792, 612",
    "@page scroll 5%",
    "@page inout 5% ",
    "@link page off ",
    "@map font 0 to \"Times-Roman\", \"Times-Roman\"  ",
    "@map font 1 to \"Times-Italic\", \"Times-Italic\"",
    "@map font 2 to \"Times-Bold\", \"Times-Bold\"    ",
    "@map font 3 to \"Times-BoldItalic\", \"Times-BoldItalic\" ",
    "@map font 4 to \"Helvetica\", \"Helvetica\"  ",
    "@map font 5 to \"Helvetica-Oblique\", \"Helvetica-Oblique\" ",
    "@map font 6 to \"Helvetica-Bold\", \"Helvetica-Bold\" ",
    "@map font 7 to \"Helvetica-BoldOblique\", \"Helvetica-BoldOblique\"",
    "@map font 8 to \"Courier\", \"Courier\"  ",
    "@map font 9 to \"Courier-Oblique\", \"Courier-Oblique\" ",
    "@map font 10 to \"Courier-Bold\", \"Courier-Bold\"  ",
    "@map font 11 to \"Courier-BoldOblique\", \"Courier-BoldOblique\" ",
    "@map font 12 to \"Symbol\", \"Symbol\" ",
    "@map font 13 to \"ZapfDingbats\", \"ZapfDingbats\"  ",
    "@map color 0 to (255, 255, 255), \"white\"  ",
    "@map color 1 to (0, 0, 0), \"black\"   ",
    "@map color 2 to (255, 0, 0), \"red\"   ",
    "@map color 3 to (0, 255, 0), \"green\" ",
    "@map color 4 to (0, 0, 255), \"blue\"  ",
    "@map color 5 to (255, 255, 0), \"yellow\" ",
    "@map color 6 to (188, 143, 143), \"brown\"",
    "@map color 7 to (220, 220, 220), \"grey\" ",
    "@map color 8 to (148, 0, 211), \"violet\" ",
    "@map color 9 to (0, 255, 255), \"cyan\"   ",
    "@map color 10 to (255, 0, 255), \"magenta\"",
    "@map color 11 to (255, 165, 0), \"orange\" ",
    "@map color 12 to (114, 33, 188), \"indigo\"",
    "@map color 13 to (103, 7, 72), \"maroon\"  ",
    "@map color 14 to (64, 224, 208), \"turquoise\"",
    "@map color 15 to (0, 139, 0), \"green4\"",
    "@reference date 0      ",
    "@date wrap off         ",
    "@date wrap year 1950   ",
    "@default linewidth 1.0 ",
    "@default linestyle 1   ",
    "@default color 1       ",
    "@default pattern 1     ",
    "@default font 0        ",
    "@default char size 1.00",
    "@default symbol size 1.00",
    "@default sformat \"%.8g\" ",
    "@background color 0     ",
    "@page background fill on",
    "@timestamp off          ",
    "@timestamp 0.03, 0.03   ",
    "@timestamp color 1      ",
    "@timestamp rot 0        ",
    "@timestamp font 0       ",
    "@timestamp char size 1.0",
};

// The five regions are declared but switched off, so they draw nothing.
constexpr const char* grace_regions[5][7] = {
    {"@r0 off    ", "@link r0 to g0 ", "@r0 type above ", "@r0 linestyle 1", "@r0 linewidth 1.0", "@r0 color 1",
     "@r0 line 0, 0, 0, 0"},
    {"@r1 off", "@link r1 to g0", "@r1 type above", "@r1 linestyle 1", "@r1 linewidth 1.0", "@r1 color 1 ",
     "@r1 line 0, 0, 0, 0"},
    {"@r2 off", "@link r2 to g0", "@r2 type above", "@r2 linestyle 1", "@r2 linewidth 1.0", "@r2 color 1",
     "@r2 line 0, 0, 0, 0"},
    {"@r3 off", "@link r3 to g0", "@r3 type above", "@r3 linestyle 1", "@r3 linewidth 1.0", "@r3 color 1",
     "@r3 line 0, 0, 0, 0"},
    {"@r4 off", "@link r4 to g0", "@r4 type above", "@r4 linestyle 1", "@r4 linewidth 1.0", "@r4 color 1 ",
     "@r4 line 0, 0, 0, 0"},
};

// The closing "@with g0" selects the graph to which the indented settings that follow apply, so it
// has to stay last in this table.
constexpr const char* grace_graph[] = {
    "@g0 on             ",
    "@g0 hidden false   ",
    "@g0 type XY        ",
    "@g0 stacked false  ",
    "@g0 bar hgap 0.000000",
    "@g0 fixedpoint off   ",
    "@g0 fixedpoint type 0",
    "@g0 fixedpoint xy 0.000000, 0.000000 ",
    "@g0 fixedpoint format general general",
    "@g0 fixedpoint prec 6, 6             ",
    "@with g0",
};

// The view limits place the graph on the page, whereas the world limits written just before them
// are in data units.
constexpr const char* grace_view[] = {
    "@    stack world 0, 0, 0, 0", "@    znorm 1 ",         "@    view xmin 0.1500",
    "@    view xmax 1.1500",       "@    view ymin 0.1500", "@    view ymax 0.8500",
};

// Follows the title line, which the writer builds from the run title; the subtitle is left empty.
constexpr const char* grace_titles[] = {
    "@    title font 0",       "@    title size 1.50000", "@    title color 1",    "@    subtitle \"\"",
    "@    subtitle font 0",    "@    subtitle size 1.00", "@    subtitle color 1", "@    xaxes scale Normal",
    "@    yaxes scale Normal", "@    xaxes invert off",   "@    yaxes invert off",
};

// Rows of the two axes; rows 8 (x) and 16 (both) are computed.
constexpr const char* grace_axes[51][2] = {
    {"on", "on"},
    {"type zero false ", "type zero false "},
    {"offset 0.000000 , 0.000000", "offset 0.0 , 0.0"},
    {"bar on ", "bar on"},
    {"bar color 1", "bar color 1"},
    {"bar linestyle 1", "bar linestyle 1"},
    {"bar linewidth 1.0", "bar linewidth 1.0"},
    {nullptr, "label \"Intensity (a. u.)\""},
    {"label layout para", "label layout para"},
    {"label place auto", "label place auto"},
    {"label char size 1.0", "label char size 1.000000 "},
    {"label font 0", "label font 0 "},
    {"label color 1", "label color 1"},
    {"label place normal", "label place normal "},
    {"tick on", "tick on"},
    {nullptr, nullptr},
    {"tick minor ticks 1", "tick minor ticks 1"},
    {"tick default 6", "tick default 6"},
    {"tick place rounded true ", "tick place rounded true"},
    {"tick in", "tick in "},
    {"tick major size 1.000000", "tick major size 1.00"},
    {"tick major color 1", "tick major color 1"},
    {"tick major linewidth 1.0", "tick major linewidth 1.0"},
    {"tick major linestyle 1", "tick major linestyle 1"},
    {"tick major grid off", "tick major grid off"},
    {"tick minor color 1 ", "tick minor color 1"},
    {"tick minor linewidth 1.0", "tick minor linewidth 1.0 "},
    {"tick minor linestyle 1", "tick minor linestyle 1"},
    {"tick minor grid off", "tick minor grid off"},
    {"tick minor size 0.500", "tick minor size 0.500000"},
    {"ticklabel on", "ticklabel on"},
    {"ticklabel format general", "ticklabel format general"},
    {"ticklabel prec 5", "ticklabel prec 5"},
    {"ticklabel formula \"\"", "ticklabel formula \"\""},
    {"ticklabel append \"\" ", "ticklabel append \"\""},
    {"ticklabel prepend \"\"", "ticklabel prepend \"\""},
    {"ticklabel angle 0", "ticklabel angle 0"},
    {"ticklabel skip 0 ", "ticklabel skip 0"},
    {"ticklabel stagger 0 ", "ticklabel stagger 0"},
    {"ticklabel place normal", "ticklabel place normal"},
    {"ticklabel offset auto ", "ticklabel offset auto"},
    {"ticklabel offset 0.000000 , 0.010000", "ticklabel offset 0.000000 , 0.010"},
    {"ticklabel start type auto ", "ticklabel start type auto"},
    {"ticklabel start 0.000000  ", "ticklabel start 0.000000"},
    {"ticklabel stop type auto  ", "ticklabel stop type auto"},
    {"ticklabel stop 0.000000", "ticklabel stop 0.000000"},
    {"ticklabel char size 1.000000", "ticklabel char size 1.000"},
    {"ticklabel font 0", "ticklabel font 0"},
    {"ticklabel color 1", "ticklabel color 1"},
    {"tick place both", "tick place both"},
    {"tick spec type none", "tick spec type none"},
};

// Goes out once, after both axes and before the settings of the sets. The legend texts themselves
// come from the set table.
constexpr const char* grace_legend[] = {
    "@    altxaxis  off",
    "@    altyaxis  off",
    "@    legend on",
    "@    legend loctype view",
    "@    legend 0.85, 0.8",
    "@    legend box color 1",
    "@    legend box pattern 1",
    "@    legend box linewidth 1.0",
    "@    legend box linestyle 1",
    "@    legend box fill color 0",
    "@    legend box fill pattern 1",
    "@    legend font 0",
    "@    legend char size 1.000000",
    "@    legend color 1",
    "@    legend length 4",
    "@    legend vgap 1",
    "@    legend hgap 1",
    "@    legend invert false",
    "@    frame type 0 ",
    "@    frame linestyle 1",
    "@    frame linewidth 1.0",
    "@    frame color 1",
    "@    frame pattern 1",
    "@    frame background color 0  ",
    "@    frame background pattern 0",
};

// Each column describes one data set: 0 observed (symbols without a line), 1 calculated, 2
// difference, 3 reflection positions. Symbol 11 is a character symbol, and character 124 is the
// vertical bar. The columns must keep the order in which the data are written at the end of the
// file.
constexpr const char* grace_sets[49][4] = {
    {"hidden false", "hidden false", "hidden false", "hidden false"},
    {"type xy", "type xy ", "type xy ", "type xy  "},
    {"symbol 1", "symbol 0", "symbol 0", "symbol 11"},
    {"symbol size 0.250000", "symbol size 1.0000", "symbol size 1.0", "symbol size 1.000000"},
    {"symbol color 1", "symbol color 2", "symbol color 4 ", "symbol color 15 "},
    {"symbol pattern 1", "symbol pattern 1", "symbol pattern 1", "symbol pattern 1"},
    {"symbol fill color 1", "symbol fill color 2", "symbol fill color 4", "symbol fill color 15"},
    {"symbol fill pattern 0", "symbol fill pattern 0", "symbol fill pattern 0", "symbol fill pattern 0"},
    {"symbol linewidth 1.0", "symbol linewidth 1.0 ", "symbol linewidth 1.0 ", "symbol linewidth 1.0 "},
    {"symbol linestyle 1", "symbol linestyle 1", "symbol linestyle 1", "symbol linestyle 1"},
    {"symbol char 65", "symbol char 65 ", "symbol char 65", "symbol char 124"},
    {"symbol char font 0", "symbol char font 0", "symbol char font 0", "symbol char font 0"},
    {"symbol skip 0", "symbol skip 0 ", "symbol skip 0 ", "symbol skip 0"},
    {"line type 0", "line type 1", "line type 1", "line type 0"},
    {"line linestyle 1", "line linestyle 1", "line linestyle 1", "line linestyle 1"},
    {"line linewidth 1.0", "line linewidth 1.0", "line linewidth 1.0", "line linewidth 1.0"},
    {"line color 1", "line color 2   ", "line color 4", "line color 4"},
    {"line pattern 1", "line pattern 1 ", "line pattern 1", "line pattern 1"},
    {"baseline type 0", "baseline type 0", "baseline type 0", "baseline type 0"},
    {"baseline off", "baseline off", "baseline off", "baseline off"},
    {"dropline off", "dropline off", "dropline off", "dropline off"},
    {"fill type 0", "fill type 0 ", "fill type 0 ", "fill type 0"},
    {"fill rule 0", "fill rule 0 ", "fill rule 0 ", "fill rule 0"},
    {"fill color 1", "fill color 1", "fill color 1", "fill color 1"},
    {"fill pattern 1", "fill pattern 1 ", "fill pattern 1", "fill pattern 1"},
    {"avalue off", "avalue off", "avalue off", "avalue off"},
    {"avalue type 2", "avalue type 2", "avalue type 2", "avalue type 2"},
    {"avalue char size 1.00", "avalue char size 1.00", "avalue char size 1.00", "avalue char size 1.00"},
    {"avalue font 0", "avalue font 0", "avalue font 0", "avalue font 0"},
    {"avalue color 1", "avalue color 1", "avalue color 1", "avalue color 1"},
    {"avalue rot 0", "avalue rot 0", "avalue rot 0", "avalue rot 0"},
    {"avalue format general", "avalue format general", "avalue format general", "avalue format general"},
    {"avalue prec 3", "avalue prec 3", "avalue prec 3", "avalue prec 3"},
    {"avalue prepend \"\"", "avalue prepend \"\"", "avalue prepend \"\"", "avalue prepend \"\""},
    {"avalue append \"\" ", "avalue append \"\"", "avalue append \"\"", "avalue append \"\""},
    {"avalue offset 0.00 , 0.00", "avalue offset 0.00 , 0.00", "avalue offset 0.00 , 0.00",
     "avalue offset 0.00 , 0.00"},
    {"errorbar on ", "errorbar on", "errorbar on ", "errorbar on "},
    {"errorbar place both", "errorbar place both", "errorbar place both ", "errorbar place both"},
    {"errorbar color 1 ", "errorbar color 2", "errorbar color 4", "errorbar color 15"},
    {"errorbar pattern 1", "errorbar pattern 1", "errorbar pattern 1", "errorbar pattern 1"},
    {"errorbar size 1.000", "errorbar size 1.000", "errorbar size 1.0000", "errorbar size 1.000"},
    {"errorbar linewidth 1.0", "errorbar linewidth 1.0", "errorbar linewidth 1.0 ", "errorbar linewidth 1.0"},
    {"errorbar linestyle 1", "errorbar linestyle 1  ", "errorbar linestyle 1   ", "errorbar linestyle 1"},
    {"errorbar riser linewidth 1.0", "errorbar riser linewidth 1.0", "errorbar riser linewidth 1.0",
     "errorbar riser linewidth 1.0"},
    {"errorbar riser linestyle 1", "errorbar riser linestyle 1", "errorbar riser linestyle 1",
     "errorbar riser linestyle 1"},
    {"errorbar riser clip off", "errorbar riser clip off", "errorbar riser clip off", "errorbar riser clip off"},
    {"errorbar riser clip length 0.10", "errorbar riser clip length 0.10", "errorbar riser clip length 0.10",
     "errorbar riser clip length 0.10"},
    {"comment \"Cols 1:2\"", "comment \"Cols 1:3\"", "comment \"Cols 1:4\"  ", "comment \"Cols 1:2\""},
    {"legend  \"Yobs\"", "legend  \"Ycalc\"", "legend  \"Yobs-Ycalc\"", "legend  \"Bragg Pos.\""},
};

// Doubles spacing while NINT(range / spacing) >= 10; a quotient that is not
// finite or has no 32-bit nearest integer, or a spacing that would leave
// the 32-bit range, ends the doubling.
void double_spacing(std::int32_t& spacing, float range) {
  // Spacing 100 over a range of 3500 gives 35, then 17.5 at 200 and 8.75 at 400, which rounds to 9
  // and ends the loop. A negative range returns at once with the spacing unchanged. The spacing
  // passed in must be positive, since it is a divisor.
  for (;;) {
    const float q = range / static_cast<float>(spacing);
    if (!std::isfinite(q) || std::abs(q) >= 2147483647.5f) return;
    if (std::round(q) < 10.0f) return;
    if (spacing > std::numeric_limits<std::int32_t>::max() / 2) return;
    spacing *= 2;
  }
}

}  // namespace

// Computes the shifted difference curve and the tick spacings before opening the file, because the
// world limits and axis settings precede the data. The settings tables follow in a fixed order,
// then four data sets whose numbers match the columns of grace_sets.
void write_grace_project(int n, int m, float t, int npts) {
  std::string date, time = rt::ftext(10);
  date = rt::ftext(10);
  // The two local texts only serve this call; the time stamp further down is taken from date_line.
  date_time_line(date, time);

  const int uni = pattern_control.uni(n);
  std::vector<float> d(static_cast<std::size_t>(std::max(npts, 0)));
  const float quarter = t / 4.0f;
  float dmin = std::numeric_limits<float>::max();
  for (int i = 1; i <= npts; ++i) {
    // Excluded points take a difference of zero so that they cannot stretch the lower plot limit;
    // their slots in d remain, which keeps the index equal to i - 1.
    const float v = excluded(n, txv(i, n)) ? 0.0f : y(i, n) - yc(i, n);
    // The curve is lowered by a quarter of the plot maximum: with t = 8000, a difference of -150
    // is stored as -2150. Subtracting in double rounds to float only once.
    d[i - 1] = static_cast<float>(static_cast<double>(v) - static_cast<double>(quarter));
    dmin = std::min(dmin, d[i - 1]);
  }

  const int x_decimals = uni == 1 ? 3 : 5;
  int y_decimals = 0;
  // Start value for maxima of a million and more. The smaller classes below use strict limits, so
  // t = 1000 already gets spacing 1000 and three decimals; larger intensities give up decimals
  // within the fixed field of 12.
  std::int32_t y_spacing = 1000000;
  if (t < 1000.0f) {
    y_decimals = 4;
    y_spacing = 100;
  } else if (t < 10000.0f) {
    y_decimals = 3;
    y_spacing = 1000;
  } else if (t < 100000.0f) {
    y_decimals = 2;
    y_spacing = 10000;
  } else if (t < 1000000.0f) {
    y_decimals = 1;
    y_spacing = 100000;
  }
  std::int32_t x_spacing = 10;
  if (uni == 1 && npts >= 1) {
    x_spacing = 500;
    // Only TOF axes adapt to the data; others keep a spacing of 10. A range of 20000 takes 500
    // through 1000 and 2000 to 4000, where the quotient is 5.
    double_spacing(x_spacing, txv(npts, n) - txv(1, n));
  } else if (uni == 1) {
    x_spacing = 500;
  }
  // The range includes the lowered difference curve. With t = 8000 and dmin = -2150 the quotient
  // 10150 / 1000 rounds to 10, so the spacing is doubled once to 2000.
  double_spacing(y_spacing, t - dmin);

  std::string name = trimmed(run_identity.file_code);
  // The pattern number enters the name only in runs of several patterns, where the files would
  // otherwise overwrite each other.
  if (run_dimensions.npatt > 1) name += "_" + std::to_string(n);
  name += ".agr";
  int u = 0;
  klvr_string_utilities::get_logunit(u);
  // A number below 1 means that no unit was free; u starts at 0, so it also covers a call that
  // leaves it untouched.
  if (u < 1) rt::stop_program(2, " Error opening file " + name + ": no free unit");
  rt::OpenOptions o;
  // A project file of the same name from an earlier run is replaced.
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  const int status = rt::open_unit(u, name, o);
  if (status != 0) rt::stop_program(2, " Error opening file " + name + ": " + rt::iostat_message(status));

  for (const char* line : grace_head) put(u, line);
  put(u, "@timestamp def  \"" + trimmed(date_line) + "\" ");
  for (const auto& region : grace_regions)
    for (const char* line : region) put(u, line);
  for (const char* line : grace_graph) put(u, line);
  // The first and last points serve as limits, which relies on the points being in ascending
  // order. Without points both limits are 0 and the array is not read.
  const float xmin = npts >= 1 ? txv(1, n) : 0.0f, xmax = npts >= 1 ? txv(npts, n) : 0.0f;
  put(u, "@    world xmin " + of::f_wide(14, 5, xmin, true));
  put(u, "@    world xmax " + of::f_wide(14, 5, xmax, true));
  put(u, "@    world ymin " + of::f_wide(14, 2, dmin, true));
  put(u, "@    world ymax " + of::f_wide(14, 2, t, true));
  for (const char* line : grace_view) put(u, line);
  put(u, "@    title \" " + title_without_comm() + " \" ");
  for (const char* line : grace_titles) put(u, line);
  for (int axis = 0; axis < 2; ++axis) {
    const std::string head = axis == 0 ? "@    xaxis  " : "@    yaxis  ";
    // r counts from 1 to match the row numbers given at the axis table, hence the r - 1 in the
    // index. The loop bound must follow the length of that table.
    for (int r = 1; r <= 51; ++r) {
      const char* text = grace_axes[r - 1][axis];
      // This test has to come before the one for a null text: row 16 is null for both axes and
      // would otherwise be written as an axis label.
      if (r == 16) {
        put(u, head + "tick major" + of::i_wide(8, axis == 0 ? x_spacing : y_spacing, true));
      } else if (text == nullptr) {
        // Reached only for the x axis, whose label depends on the unit; any uni other than 0 and 1
        // gets the energy label.
        put(u, head + (uni == 0   ? "label \"2Theta (degrees)\""
                       : uni == 1 ? "label \"T.O.F.(micro-seconds)\""
                                  : "label \"Energy(KeV)\"  "));
      } else {
        put(u, head + text);
      }
    }
  }
  for (const char* line : grace_legend) put(u, line);
  for (int s = 0; s < 4; ++s)
    for (const auto& row : grace_sets) put(u, "@    s" + std::to_string(s) + " " + row[s]);

  // Captures the decimals by reference, so the three curves are written with the same column
  // formats.
  auto row = [&](float x, float v) {
    return of::f_wide(12, x_decimals, x, true) + of::f_wide(12, y_decimals, v, true);
  };
  for (int s = 0; s < 3; ++s) {
    put(u, "@target G0.S" + std::to_string(s));
    put(u, "@type xy");
    for (int i = 1; i <= npts; ++i) {
      const float x = txv(i, n);
      // Excluded points are left out of all three sets, so the connected curves run straight
      // across the gap.
      if (excluded(n, x)) continue;
      // Set 0 takes the observed, set 1 the calculated and set 2 the lowered difference values; d
      // counts from 0, the other arrays from 1.
      put(u, row(x, s == 0 ? y(i, n) : s == 1 ? yc(i, n) : d[i - 1]));
    }
  }
  put(u, "@target G0.S3");
  put(u, "@type xy");
  // Each phase gets its own row, a sixteenth of the maximum below the previous one. With t = 8000
  // the step is 500: phase 1 lies at 0, phase 3 at -1000, and phase 5 at -2000, the zero level of
  // the difference curve.
  const std::optional<std::int64_t> e16 = trunc_real(t / 16.0f);
  for (int j = 1; j <= m; ++j) {
    const int p = phase_of(irefs(j, n));
    const float x = reflection_tick_position(j, n, p);
    if (excluded(n, x)) continue;
    const auto yv = e16 ? std::optional<std::int64_t>(*e16 * (1 - p)) : std::nullopt;
    // The height is an integer field of 10; if the step has no integer value, asterisks take its
    // place.
    put(u, of::f_wide(12, x_decimals, x, true) + int_field(10, yv, true));
  }
  rt::close_unit(u);
}

}  // namespace tessaro
