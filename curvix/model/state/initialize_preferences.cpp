/*
 * Writes the defaults straight into the shared preference records, so a later call discards
 * whatever the user had set there. The display switches of the refinement profile are not touched.
 */
#include "curvix/model/state/initialize_preferences.h"

namespace crv {

void default_preferences() {
  for (int k = 0; k < n_profile_styles; ++k) {
    ProfileStyle& s = pref_profile[static_cast<std::size_t>(k)];
    // The colour table repeats after six entries, so styles 7 to 12 start with the line colours of
    // styles 1 to 6.
    s.linecolour = default_profile_colours[static_cast<std::size_t>(k)];
    // Zero is a solid line; no line would be -1.
    s.linestyle = 0;
    s.linewidth = 1;
    s.markercolour = s.linecolour;
    s.markertype = 2;
    s.markersize = 5;
    s.matchcolour = true;
  }

  Graph2D_Preferences& g = pref_graph2d;
  g.titlesingle = "";
  g.titlemulti = "Plot multi file";
  // Red sits in the low byte: 150 + 256 * 200 + 65536 * 150 = 9881750.
  g.backcolour = rgb(150, 200, 150);
  g.areacolour = rgb(235, 235, 235);
  g.titlepos = g.xlabelpos = 3;
  // Entry 7 of ylabel_position_options is Cent/Rot+, while the 3 above is Centre in the shorter
  // title table.
  g.ylabelpos = 7;
  g.titlecolour = rgb(128, 0, 64);
  g.xlabelcolour = g.ylabelcolour = rgb(0, 64, 128);
  g.titlefont = g.xlabelfont = g.ylabelfont = g.xscalefont = g.yscalefont = g.legendfont = 1;
  g.titlestyle = g.xlabelstyle = g.ylabelstyle = g.xscalestyle = g.yscalestyle = g.legendstyle = 1;
  g.titlesize = 20;
  g.xlabelsize = g.ylabelsize = 15;
  g.xscaleformat = g.yscaleformat = 0;
  g.xscalecolour = g.yscalecolour = rgb(0, 0, 0);
  g.xscalesize = g.yscalesize = 12;
  g.legendpos = 3;
  g.legendsize = 10;

  PRF_Preferences& p = pref_prf;
  p.calccolour = rgb(0, 0, 0);
  p.diffcolour = rgb(0, 0, 255);
  p.tickcolour = rgb(0, 128, 0);
  p.calclinestyle = p.difflinestyle = 0;
  p.calclinewidth = p.difflinewidth = p.ticklinewidth = 1;
  p.calcmarker = p.diffmarker = 2;
  p.calcmarkersize = p.diffmarkersize = 5;
  p.livereflections = false;
  p.showexclregions = true;
  p.exclcolour = rgb(192, 192, 192);
  p.exclmatcharea = true;
  p.excltrimsides = false;
  p.hidenegative = true;

  Contour_Preferences& c = pref_contour;
  c.title = "Plot 2D contour multi file";
  c.backcolour = rgb(214, 214, 214);
  c.areacolour = rgb(255, 255, 202);
  c.minzcolour = rgb(50, 50, 235);
  c.maxzcolour = rgb(235, 50, 50);
  c.contourtype = 1;
  // A level count, not an index into custom_levels_options; 20 uses the whole of levelcolour.
  c.customlevels = 20;
  c.granularity = 30;
  c.levelcolour = default_level_colours;

  pref_graph3d.title = "Plot 3D multi file";
  pref_graph3d.backcolour = rgb(220, 200, 253);

  Surface_Preferences& s = pref_surface;
  s.title = "Plot 3D surface multi file";
  s.backcolour = rgb(193, 193, 132);
  s.latticecolour = rgb(198, 255, 198);
  s.minzcolour = rgb(128, 0, 0);
  s.maxzcolour = rgb(255, 255, 0);
  s.surfacetype = 1;

  QuickView_Preferences& q = pref_quickview;
  q.backcolour = rgb(164, 202, 246);
  q.areacolour = rgb(255, 255, 255);
  q.regioncolour = rgb(192, 192, 192);
  // empty_profile_store sets this to true as well, so a change lasts only until the store is next
  // emptied.
  q.maskregions = true;

  alwayssavecontext = false;
  useinternaleditor = true;
}

}  // namespace crv
