// Every default of the preferences, from a table written out of the
// colours as red, green, blue, and the option tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "curvix/model/state/initialize_preferences.h"

namespace {

// Compares each preference after default_preferences with a table written by hand, then samples
// the option tables and the conversion to the layer's colour. The expected colours are packed
// here, red in the lowest byte, apart from the program's own packing, so an error there can't
// cancel itself out. The preferences are globals: they are first overwritten, then set to their
// defaults, and only then read.
int32_t packed(int r, int g, int b) { return r + 256 * g + 65536 * b; }

TEST(CurvixPreferencesDefaults, EveryField) {
  // Scribble over everything first, so that a field the defaults forget shows.
  for (crv::ProfileStyle& s : crv::pref_profile) s = crv::ProfileStyle{-7, -7, -7, -7, -7, -7, false};
  crv::pref_graph2d = {};
  // The expected default is all blanks, which an emptied record might already hold. Only a text
  // left behind can show that the defaults really write this field.
  crv::pref_graph2d.titlesingle = "stale";
  crv::pref_prf = {};
  crv::pref_contour = {};
  crv::pref_graph3d = {};
  crv::pref_surface = {};
  crv::pref_quickview = {};
  // Both flags are set to the opposite of their defaults, false and true, so that a flag left
  // untouched fails its check.
  crv::alwayssavecontext = true;
  crv::useinternaleditor = false;
  // Everything below reads the state this call leaves. The tables of fields copy their values when
  // they are built, so they have to be built after it.
  crv::default_preferences();

  // Six colours, given twice: records 7 to 12 repeat records 1 to 6. Spelling out all twelve also
  // covers the second half.
  const int rgb12[12][3] = {{255, 0, 0}, {0, 0, 255},   {255, 255, 0}, {0, 255, 0}, {255, 0, 255}, {0, 255, 255},
                            {255, 0, 0}, {0, 0, 255},   {255, 255, 0}, {0, 255, 0}, {255, 0, 255}, {0, 255, 255}};
  for (int k = 0; k < 12; ++k) {
    const crv::ProfileStyle& s = crv::pref_profile[static_cast<std::size_t>(k)];
    SCOPED_TRACE("record " + std::to_string(k + 1));
    EXPECT_EQ(s.linecolour, packed(rgb12[k][0], rgb12[k][1], rgb12[k][2]));
    // Follows from matchcolour being true by default: a matching marker has its line's colour from
    // the start.
    EXPECT_EQ(s.markercolour, s.linecolour);
    EXPECT_EQ(s.linestyle, 0);
    EXPECT_EQ(s.linewidth, 1);
    EXPECT_EQ(s.markertype, 2);
    EXPECT_EQ(s.markersize, 5);
    EXPECT_TRUE(s.matchcolour);
  }
  // Profile 13 takes record 1, profile 7 is red as profile 1.
  EXPECT_EQ(&crv::profile_style(13), &crv::pref_profile[0]);
  // Addresses are compared, not contents, which shows that profile_style returns the record
  // itself, so a change made through it reaches the stored style. 12 is the last number before the
  // count starts over: 12 gives index 11, 13 gives index 0.
  EXPECT_EQ(&crv::profile_style(12), &crv::pref_profile[11]);
  // Index 6 of the records, whose red packs to 255 + 0 + 0 = 255.
  EXPECT_EQ(crv::profile_style(7).linecolour, 255);

  // One row for each number, with its name, so that a single loop can check them all and a failure
  // still says which field it was. A new preference needs its own row here, or its default goes
  // unchecked.
  struct Int_Field {
    const char* name;
    int32_t value;
    int32_t want;
  };
  // Short names bound as references to the live records, not copies of them.
  const auto& g = crv::pref_graph2d;
  const auto& p = crv::pref_prf;
  const auto& c = crv::pref_contour;
  const auto& s = crv::pref_surface;
  const auto& q = crv::pref_quickview;
  const std::vector<Int_Field> ints = {
      {"2D back", g.backcolour, packed(150, 200, 150)},
      {"2D area", g.areacolour, packed(235, 235, 235)},
      {"title pos", g.titlepos, 3},
      {"xlabel pos", g.xlabelpos, 3},
      {"ylabel pos", g.ylabelpos, 7},
      {"title colour", g.titlecolour, packed(128, 0, 64)},
      {"xlabel colour", g.xlabelcolour, packed(0, 64, 128)},
      {"ylabel colour", g.ylabelcolour, packed(0, 64, 128)},
      {"title font", g.titlefont, 1},
      {"xlabel font", g.xlabelfont, 1},
      {"ylabel font", g.ylabelfont, 1},
      {"xscale font", g.xscalefont, 1},
      {"yscale font", g.yscalefont, 1},
      {"legend font", g.legendfont, 1},
      {"title style", g.titlestyle, 1},
      {"xlabel style", g.xlabelstyle, 1},
      {"ylabel style", g.ylabelstyle, 1},
      {"xscale style", g.xscalestyle, 1},
      {"yscale style", g.yscalestyle, 1},
      {"legend style", g.legendstyle, 1},
      {"title size", g.titlesize, 20},
      {"xlabel size", g.xlabelsize, 15},
      {"ylabel size", g.ylabelsize, 15},
      {"xscale format", g.xscaleformat, 0},
      {"yscale format", g.yscaleformat, 0},
      {"xscale colour", g.xscalecolour, 0},
      {"yscale colour", g.yscalecolour, 0},
      {"xscale size", g.xscalesize, 12},
      {"yscale size", g.yscalesize, 12},
      {"legend pos", g.legendpos, 3},
      {"legend size", g.legendsize, 10},
      {"calc colour", p.calccolour, 0},
      {"diff colour", p.diffcolour, packed(0, 0, 255)},
      {"tick colour", p.tickcolour, packed(0, 128, 0)},
      {"calc style", p.calclinestyle, 0},
      {"diff style", p.difflinestyle, 0},
      {"calc width", p.calclinewidth, 1},
      {"diff width", p.difflinewidth, 1},
      {"tick width", p.ticklinewidth, 1},
      {"calc marker", p.calcmarker, 2},
      {"diff marker", p.diffmarker, 2},
      {"calc marker size", p.calcmarkersize, 5},
      {"diff marker size", p.diffmarkersize, 5},
      {"excl colour", p.exclcolour, packed(192, 192, 192)},
      {"contour back", c.backcolour, packed(214, 214, 214)},
      {"contour area", c.areacolour, packed(255, 255, 202)},
      {"contour min z", c.minzcolour, packed(50, 50, 235)},
      {"contour max z", c.maxzcolour, packed(235, 50, 50)},
      {"contour type", c.contourtype, 1},
      {"custom levels", c.customlevels, 20},
      {"granularity", c.granularity, 30},
      {"3D back", crv::pref_graph3d.backcolour, packed(220, 200, 253)},
      {"surface back", s.backcolour, packed(193, 193, 132)},
      {"surface lattice", s.latticecolour, packed(198, 255, 198)},
      {"surface min z", s.minzcolour, packed(128, 0, 0)},
      {"surface max z", s.maxzcolour, packed(255, 255, 0)},
      {"surface type", s.surfacetype, 1},
      {"QV back", q.backcolour, packed(164, 202, 246)},
      {"QV area", q.areacolour, packed(255, 255, 255)},
      {"QV region", q.regioncolour, packed(192, 192, 192)},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports every wrong default together.
  for (const Int_Field& f : ints) EXPECT_EQ(f.value, f.want) << f.name;

  struct Bool_Field {
    const char* name;
    bool value, want;
  };
  const std::vector<Bool_Field> bools = {
      {"live reflections", p.livereflections, false}, {"show excl", p.showexclregions, true},
      {"excl match area", p.exclmatcharea, true},     {"excl trim sides", p.excltrimsides, false},
      {"hide negative", p.hidenegative, true},        {"QV mask", q.maskregions, true},
      {"always save", crv::alwayssavecontext, false}, {"internal editor", crv::useinternaleditor, true},
  };
  for (const Bool_Field& f : bools) EXPECT_EQ(f.value, f.want) << f.name;

  // Compared untrimmed: the field must be 50 blanks wide, where the titles below are compared
  // without their padding.
  EXPECT_EQ(g.titlesingle.view(), std::string(50, ' '));
  EXPECT_EQ(g.titlemulti.trimmed(), "Plot multi file");
  EXPECT_EQ(c.title.trimmed(), "Plot 2D contour multi file");
  EXPECT_EQ(crv::pref_graph3d.title.trimmed(), "Plot 3D multi file");
  EXPECT_EQ(s.title.trimmed(), "Plot 3D surface multi file");

  // One row for each of the 20 levels, as many as the default of customlevels. Level 1, {0, 0,
  // 191}, packs to 191 * 65536 = 12517376.
  const int levels[20][3] = {{0, 0, 191},     {0, 0, 251},     {23, 23, 255},   {62, 62, 255},  {31, 131, 184},
                             {78, 176, 214},  {128, 128, 255}, {3, 222, 222},   {103, 254, 213}, {10, 245, 169},
                             {10, 245, 128},  {16, 248, 33},   {135, 222, 18},  {199, 247, 53}, {234, 234, 0},
                             {255, 255, 0},   {255, 62, 62},   {255, 60, 60},   {255, 0, 0},    {223, 0, 0}};
  for (int k = 0; k < 20; ++k)
    EXPECT_EQ(c.levelcolour[static_cast<std::size_t>(k)], packed(levels[k][0], levels[k][1], levels[k][2]))
        << "level " << k + 1;
}

TEST(CurvixPreferencesDefaults, OptionTablesAndLayerColour) {
  EXPECT_EQ(crv::font_options[0].name, "Courier");
  EXPECT_EQ(crv::font_options[3].code, 104);
  // The flags are sums of bits and do not follow the order of the list: entry 6, B+I+U, is 1 + 2 +
  // 4 = 7, while 8 stands alone and is in none of the sums. Reordering the list changes which
  // flags an index selects.
  const int flags[9] = {0, 1, 2, 4, 8, 3, 7, 6, 5};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(crv::text_style_options[static_cast<std::size_t>(k)].flags, flags[k]);
  EXPECT_EQ(crv::text_style_options[6].name, "B+I+U");
  // The entry one below the default title position, 3. The y label's entry 6, the legend's entry 2
  // and the marker's entry 1 below lie in the same way one below their defaults 7, 3 and 2.
  EXPECT_EQ(crv::title_position_options[2].name, "Centre");
  EXPECT_EQ(crv::title_position_options[0].code, "N");
  EXPECT_EQ(crv::ylabel_position_options[6].name, "Cent/Rot+");
  EXPECT_EQ(crv::ylabel_position_options[6].code, "C9");
  EXPECT_EQ(crv::ylabel_position_options[0].name, " -none-");
  EXPECT_EQ(crv::legend_position_options[0], "No leyend");
  EXPECT_EQ(crv::legend_position_options[2], "In right");
  EXPECT_EQ(crv::marker_options[1].name, "circle");
  EXPECT_EQ(crv::marker_options[7].code, 227);
  // fill is a number, not a yes or no: entry 0 has 0 and entry 4 has 4.
  EXPECT_EQ(crv::marker_options[0].fill, 0);
  EXPECT_EQ(crv::marker_options[4].fill, 4);
  EXPECT_EQ(crv::profile_line_style_options[0], "-None-");
  EXPECT_EQ(crv::prf_line_style_options[3], "DotDash");
  EXPECT_EQ(crv::contour_type_options[4], "Fill custom - granulated");
  EXPECT_EQ(crv::custom_levels_options[4], "20");
  EXPECT_EQ(crv::surface_type_options[0], "Graduated contouring, smooth shading");
  // R + 256 G + 65536 B to the layer's RRGGBB.
  EXPECT_EQ(crv::rgb_to_layer(packed(128, 0, 64)), 0x800040u);
  EXPECT_EQ(crv::rgb_to_layer(packed(0, 0, 255)), 0x0000ffu);
  // Three different bytes show that the middle one stays: 0x030201 becomes 0x010203.
  EXPECT_EQ(crv::rgb_to_layer(packed(1, 2, 3)), 0x010203u);
}

}  // namespace
