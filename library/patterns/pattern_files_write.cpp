// The pattern writers: the free format, the multicolumn format 5 and the
// XYDATA form of XYSigma. Each writes a temporary beside its file and
// renames it over the file when it is complete.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "library/patterns/pattern_files.h"
#include "library/patterns/pattern_files_internal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace klvr_pattern_files {

namespace {

using detail::close_output;
using detail::nearest_count;
using detail::open_output;
using detail::Output;

// Standard deviations of points 1 to npts, in point order: each is the square root of the stored
// variance. write_pattern_instr5 prints them as the block behind the intensities.
rt::OutList deviations(const Diffraction_Pattern& pat) {
  rt::OutList items;
  for (int i = 1; i <= pat.npts; ++i) items.add(std::sqrt(pat.variance(i)));
  return items;
}

}  // namespace

void write_pattern_free(std::string_view filename, const Diffraction_Pattern& pat) {
  Output out;
  if (!open_output(out, filename)) return;
  // The limits and the step come first, on the title's line, since the counts below carry no
  // abscissae: point i lies at xmin + (i - 1) step.
  out.formatted("(1x,f14.6,1x,f14.6,1x,f14.6,2x,a)", rt::OutList(pat.xmin, pat.step, pat.xmax, pat.title.trimmed()));
  if (pat.npts > 0) {
    rt::OutList counts;
    // The I8 fields take whole numbers only, so each intensity goes through nearest_count first;
    // ten go on a line.
    for (int i = 1; i <= pat.npts; ++i) counts.add(nearest_count(pat.y(i)));
    out.formatted("(10i8)", counts);
  }
  close_output(out);
}

void write_pattern_instr5(std::string_view filename, const Diffraction_Pattern& pat, bool with_sigma) {
  Output out;
  if (!open_output(out, filename)) return;
  out.line(pat.title.trimmed());
  out.formatted("(a,f10.5)", rt::OutList(std::string(pat.pattern_kind.trimmed()) + " " +
                                             std::string(pat.scat_var.trimmed()) + ", Wavelength (angstroms): ",
                                         pat.wavelengths[0]));
  out.line("! Npoints TSample  TSetting Variance    Norm-Monitor           Monitor");
  // The F14.2 fields below set this limit: 1000000000.00 takes 13 characters and leaves one blank
  // between neighbours. Beyond it the file gets a warning line and fail is called, but the
  // function does not return: header, points and close still follow.
  if (pat.ymax > 1.0e9f) {
    out.formatted("(a,f16.1)", rt::OutList("!  Warning! Maximum number of counts above the allowed format ", pat.ymax));
    detail::fail(" Too high counts ... format error in the file: " + out.file.name + " at writing!", out.file.name);
  }
  // The fourth number, 1 or 0, tells whether a block of deviations follows the intensities, so it
  // must agree with the with_sigma test below.
  out.formatted("(i6,1x,f10.3,f10.3,i5,f18.1,f18.1)",
                rt::OutList(pat.npts, pat.tsample, pat.tsetting, with_sigma ? 1 : 0, pat.norm_monitor, pat.monitor));
  out.formatted("(3f12.5)", rt::OutList(pat.xmin, pat.step, pat.xmax));
  if (pat.npts > 0) {
    // The span stops at npts because the array may be longer: read_pattern_xysigma, for one,
    // allocates for every record of its file.
    out.formatted("(8f14.2)", rt::OutList().add(std::span<const float>(pat.y.data(), pat.npts)));
    if (with_sigma) out.formatted("(8f14.2)", deviations(pat));
  }
  close_output(out);
}

void write_pattern_xys(std::string_view filename, const Diffraction_Pattern& pat) {
  Output out;
  if (!open_output(out, filename)) return;
  out.line("XYDATA");
  // The five lines from TITLE to INTER are the ones read_pattern_xysigma reads behind XYDATA. One
  // more line before INTER would push it out of that reader's reach.
  out.line("TITLE " + std::string(pat.title.trimmed()));
  out.line("COND: " + std::string(pat.pattern_kind.trimmed()) + "-" + std::string(pat.scat_var.trimmed()) + "-" +
           std::string(pat.instr.trimmed()));
  out.line("FILE: " + out.file.name);
  out.formatted("(a,2f10.3)", rt::OutList("TEMP", pat.tsample, pat.tsetting));
  // The multipliers are 1 because the values go out as they are stored. Code 2 marks a constant
  // step without asking the reader to interpolate, which code 1 would do.
  out.formatted("(a,f8.4,f8.4,i3,f8.5,a)", rt::OutList("INTER ", 1.0f, 1.0f, pat.constant_step ? 2 : 0, 0.0f,
                                                       " <- internal multipliers for X, Y-Sigma, Interpol, StepIn"));
  out.formatted("(a,f12.2,i8)", rt::OutList("! MONITOR & N POINTS ", pat.monitor, pat.npts));
  out.line("! Scatt. Var., Profile Intensity, Standard Deviation ");
  out.line("!     " + std::string(pat.scat_var.view().substr(0, 10)) + "        Y          Sigma ");
  if (pat.npts > 0) {
    rt::OutList points;
    // The third column is the deviation; the reader squares it to get the variance back.
    for (int i = 1; i <= pat.npts; ++i) points.add(pat.x(i)).add(pat.y(i)).add(std::sqrt(pat.variance(i)));
    out.formatted("(3f14.5)", points);
  }
  close_output(out);
}

}  // namespace klvr_pattern_files
