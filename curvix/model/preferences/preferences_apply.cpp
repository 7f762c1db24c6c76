// The preferences' working copy, its rules and Apply.
#include "curvix/model/preferences/preferences_apply.h"

#include "curvix/model/state/initialize.h"
#include "platform/runtime/ftext.h"

namespace crv {

// Has to run before the dialog edits the copy: Apply writes the copy's colours and line styles
// back wholesale, so values left from an earlier session would overwrite those in force.
void take_working_copy() {
  Pref_Working& w = pref_working;
  w.profile = pref_profile;
  w.graph2d = pref_graph2d;
  w.prf = pref_prf;
  w.contour = pref_contour;
  w.graph3d = pref_graph3d;
  w.surface = pref_surface;
  w.quickview = pref_quickview;
}

// Merges two sources member by member: colours, line styles and widths come from the working copy,
// while markers, fonts, sizes and texts come from the fields. Members not assigned here keep their
// value, so a new preference needs its own line.
void apply_preferences(const Pref_Fields& f) {
  const Pref_Working& w = pref_working;
  // The curve styles.
  for (std::size_t k = 0; k < n_profile_styles; ++k) {
    ProfileStyle& s = pref_profile[k];
    s.markertype = f.markertype[k];
    s.markersize = f.markersize[k];
    // The marker type and size were taken from the fields above; the copy's values for them are
    // not read, so a change made by set_all_markers takes effect through the fields.
    const ProfileStyle& c = w.profile[k];
    s.linecolour = c.linecolour;
    s.linestyle = c.linestyle;
    s.linewidth = c.linewidth;
    s.markercolour = c.markercolour;
    s.matchcolour = c.matchcolour;
  }
  // The 2-D graph.
  Graph2D_Preferences& g = pref_graph2d;
  g.titlemulti = f.titlemulti;
  g.titlesingle = f.titlesingle;
  // These tables tie the fields' row numbers to the members: f.font[4] goes to xscalefont,
  // f.position[3] to legendpos. Their order must follow the rows of Pref_Fields, as a swapped
  // entry would compile and put a setting on the wrong text.
  const std::array<int32_t*, 4> pos{&g.titlepos, &g.xlabelpos, &g.ylabelpos, &g.legendpos};
  const std::array<int32_t*, 6> font{&g.titlefont,  &g.xlabelfont, &g.ylabelfont,
                                     &g.legendfont, &g.xscalefont, &g.yscalefont};
  const std::array<int32_t*, 6> style{&g.titlestyle,  &g.xlabelstyle, &g.ylabelstyle,
                                      &g.legendstyle, &g.xscalestyle, &g.yscalestyle};
  const std::array<int32_t*, 6> size{&g.titlesize,  &g.xlabelsize, &g.ylabelsize,
                                     &g.legendsize, &g.xscalesize, &g.yscalesize};
  for (std::size_t k = 0; k < pos.size(); ++k) *pos[k] = f.position[k];
  // One index serves three tables, so the font, style and size tables must keep the same length
  // and row order.
  for (std::size_t k = 0; k < font.size(); ++k) {
    *font[k] = f.font[k];
    *style[k] = f.style[k];
    *size[k] = f.size[k];
  }
  g.backcolour = w.graph2d.backcolour;
  g.areacolour = w.graph2d.areacolour;
  g.titlecolour = w.graph2d.titlecolour;
  g.xlabelcolour = w.graph2d.xlabelcolour;
  g.ylabelcolour = w.graph2d.ylabelcolour;
  g.xscalecolour = w.graph2d.xscalecolour;
  g.yscalecolour = w.graph2d.yscalecolour;
  // The refinement profile.
  PRF_Preferences& r = pref_prf;
  r.calcmarker = f.calcmarker;
  r.diffmarker = f.diffmarker;
  r.calcmarkersize = f.calcmarkersize;
  r.diffmarkersize = f.diffmarkersize;
  r.calclinestyle = w.prf.calclinestyle;
  r.difflinestyle = w.prf.difflinestyle;
  r.calclinewidth = w.prf.calclinewidth;
  r.difflinewidth = w.prf.difflinewidth;
  r.ticklinewidth = w.prf.ticklinewidth;
  r.calccolour = w.prf.calccolour;
  r.diffcolour = w.prf.diffcolour;
  r.tickcolour = w.prf.tickcolour;
  r.livereflections = w.prf.livereflections;
  r.showexclregions = f.showexclregions;
  r.exclmatcharea = f.exclmatcharea;
  r.excltrimsides = f.excltrimsides;
  r.hidenegative = f.hidenegative;
  r.exclcolour = w.prf.exclcolour;
  // Quick View and the 3-D graph.
  pref_quickview.backcolour = w.quickview.backcolour;
  pref_quickview.areacolour = w.quickview.areacolour;
  pref_graph3d.title = f.title3d;
  pref_graph3d.backcolour = w.graph3d.backcolour;
  // The contour graph.
  Contour_Preferences& c = pref_contour;
  c.title = f.title_contour;
  c.backcolour = w.contour.backcolour;
  c.areacolour = w.contour.areacolour;
  c.minzcolour = w.contour.minzcolour;
  c.maxzcolour = w.contour.maxzcolour;
  // The contour type and custom levels come from the copy, but the granularity below comes from
  // the field.
  c.contourtype = w.contour.contourtype;
  c.customlevels = w.contour.customlevels;
  c.levelcolour = w.contour.levelcolour;
  c.granularity = f.contour_levels;
  // The surface.
  Surface_Preferences& s = pref_surface;
  s.title = f.title_surface;
  s.backcolour = w.surface.backcolour;
  s.latticecolour = w.surface.latticecolour;
  s.minzcolour = w.surface.minzcolour;
  s.maxzcolour = w.surface.maxzcolour;
  s.surfacetype = w.surface.surfacetype;
  // The environment texts.
  rt::assign(suitedir, f.suitedir);
  // Sets entry 1 of the program table; this function leaves the other entries alone.
  rt::assign(programtable(1), f.program);
  rt::assign(editorprog, f.editor);
  rt::assign(browserprog, f.browser);
  rt::assign(pdfviewerprog, f.pdfviewer);
  rt::assign(cifviewerprog, f.cifviewer);
  rt::assign(psviewerprog, f.psviewer);
  rt::assign(archiverprog, f.archiver);
  rt::assign(terminalprefix, f.terminalprefix);
}

// Like the setters below, this changes the working copy alone; the preferences in force follow at
// Apply.
void set_all_line_styles(int32_t style) {
  for (ProfileStyle& s : pref_working.profile) s.linestyle = style;
}
void set_all_line_widths(int32_t width) {
  for (ProfileStyle& s : pref_working.profile) s.linewidth = width;
}
void set_all_markers(int32_t marker) {
  for (ProfileStyle& s : pref_working.profile) s.markertype = marker;
}

void set_all_line_colours(int32_t colour) {
  for (ProfileStyle& s : pref_working.profile) {
    s.linecolour = colour;
    // Keeps the rule that a slot with matchcolour set has its marker in the line's colour; the
    // other slots keep their own marker colour.
    if (s.matchcolour) s.markercolour = colour;
  }
}

void set_all_marker_colours(int32_t colour) {
  // Starts at 1 to leave slot 0 as it is, and skips matching slots because a separate marker
  // colour would break their match.
  for (std::size_t k = 1; k < n_profile_styles; ++k)
    if (!pref_working.profile[k].matchcolour) pref_working.profile[k].markercolour = colour;
}

// The slot counts from 0 and must be below n_profile_styles; it is not checked here.
void set_line_colour(std::size_t slot, int32_t colour) {
  ProfileStyle& s = pref_working.profile[slot];
  s.linecolour = colour;
  if (s.matchcolour) s.markercolour = colour;
}

void set_marker_matching(std::size_t slot, bool match) {
  ProfileStyle& s = pref_working.profile[slot];
  s.matchcolour = match;
  // Switching matching on overwrites the marker colour at once. Switching it off restores nothing:
  // a blue marker matched to a red line stays red afterwards.
  if (match) s.markercolour = s.linecolour;
}

}  // namespace crv
