// The preferences file: writer and positional reader.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/model/files/io_files.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace crv {

namespace {

constexpr int prefs_unit = 71;

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

bool unix_like() { return rt::trim(opsystem) != "WIND"; }

// ------------------------------------------------------------ the lines

std::vector<std::string> preferences_lines() {
  std::vector<std::string> l;
  const auto& g = pref_graph2d;
  const auto& p = pref_prf;
  const auto& c = pref_contour;
  const auto& s = pref_surface;
  const auto& q = pref_quickview;
  l.push_back("<<<<< Preferences setting file (do not edit and modify) >>>>>");
  l.push_back(trimmed(progname) + " " + trimmed(progversion) + " " + trimmed(progdate));
  l.push_back("<-- Main window Preferences -->");
  l.push_back(rt::fmt("(2i5,2i10,l3)", mainwidth, mainheight, startbackcolour, starttextcolour, confirmexit));
  l.push_back("<-- Environment Preferences -->");
  l.push_back(rt::fmt("(2l3)", alwayssavecontext, useinternaleditor));
  l.push_back(trimmed(suitedir));
  for (const std::string* t : {&editorprog, &browserprog, &pdfviewerprog, &cifviewerprog, &psviewerprog, &archiverprog})
    l.push_back(*t);
  l.push_back(trimmed(programtable(1)));
  l.push_back(trimmed(terminalprefix));
  l.push_back("<-- Profile Data Preferences -->");
  for (const ProfileStyle& ps : pref_profile)
    l.push_back(rt::fmt("(6i10,l3)", ps.linecolour, ps.linestyle, ps.linewidth, ps.markercolour, ps.markertype,
                        ps.markersize, ps.matchcolour));
  l.push_back("<-- Graph 2D Preferences -->");
  l.push_back(g.titlesingle.str());
  l.push_back(g.titlemulti.str());
  l.push_back(rt::fmt("(3i10,l3)", g.backcolour, g.areacolour, p.exclcolour, p.showexclregions));
  l.push_back(rt::fmt("(5i10)", g.titlecolour, g.titlepos, g.titlefont, g.titlestyle, g.titlesize));
  l.push_back(rt::fmt("(5i10)", g.xlabelcolour, g.xlabelpos, g.xlabelfont, g.xlabelstyle, g.xlabelsize));
  l.push_back(rt::fmt("(5i10)", g.ylabelcolour, g.ylabelpos, g.ylabelfont, g.ylabelstyle, g.ylabelsize));
  l.push_back(rt::fmt("(4i10)", g.legendpos, g.legendfont, g.legendstyle, g.legendsize));
  l.push_back(rt::fmt("(5i10)", g.xscalecolour, g.xscaleformat, g.xscalefont, g.xscalestyle, g.xscalesize));
  l.push_back(rt::fmt("(5i10)", g.yscalecolour, g.yscaleformat, g.yscalefont, g.yscalestyle, g.yscalesize));
  l.push_back("<-- Preferences Profile PRF-->");
  l.push_back(rt::fmt("(5i10)", p.calccolour, p.calclinestyle, p.calclinewidth, p.calcmarker, p.calcmarkersize));
  l.push_back(rt::fmt("(5i10)", p.diffcolour, p.difflinestyle, p.difflinewidth, p.diffmarker, p.diffmarkersize));
  l.push_back(rt::fmt("(2i10,l3)", p.tickcolour, p.ticklinewidth, p.livereflections));
  l.push_back(rt::fmt("(i10,4l3)", p.exclcolour, p.showexclregions, p.excltrimsides, p.exclmatcharea, p.hidenegative));
  l.push_back("<-- Graph 2D Contour Preferences -->");
  l.push_back(c.title.str());
  l.push_back(rt::fmt("(4i10)", c.backcolour, c.areacolour, c.minzcolour, c.maxzcolour));
  l.push_back(rt::fmt("(3i10)", c.contourtype, c.customlevels, c.granularity));
  std::string levels;
  for (int32_t v : c.levelcolour) levels += rt::fmt("(i10)", v);
  l.push_back(levels);
  l.push_back("<-- Graph 3D Preferences -->");
  l.push_back(pref_graph3d.title.str());
  l.push_back(rt::fmt("(i10)", pref_graph3d.backcolour));
  l.push_back("<-- Graph 3D Surface Preferences -->");
  l.push_back(s.title.str());
  l.push_back(rt::fmt("(4i10)", s.backcolour, s.latticecolour, s.minzcolour, s.maxzcolour));
  l.push_back(rt::fmt("(i10)", s.surfacetype));
  l.push_back("<-- QuickView PRF Preferences -->");
  l.push_back(rt::fmt("(2i10)", q.backcolour, q.areacolour));
  l.push_back(rt::fmt("(l3)", q.maskregions));
  l.push_back(rt::fmt("(i10)", q.regioncolour));
  return l;
}

// ------------------------------------------------------------ reading

// The lines of the file and a cursor over them; a read past the last line
// fails, as a read at the end of the file does.
struct Line_Reader {
  std::vector<std::string> lines;
  std::size_t next = 0;

  bool text(std::string& out) {
    if (next >= lines.size()) return false;
    out = lines[next++];
    return true;
  }
  bool text_into(std::string& dst) {
    std::string t;
    if (!text(t)) return false;
    rt::assign(dst, t);
    return true;
  }
  template <std::size_t N>
  bool text_into(rt::FixedText<N>& dst) {
    std::string t;
    if (!text(t)) return false;
    dst = t;
    return true;
  }
  void step_back() {
    if (next > 0) --next;
  }
  // One formatted line into the items, all or none: the items are read into
  // copies and stored only when the whole line reads.
  template <class... Ts>
  bool values(std::string_view fmt, Ts&... items) {
    std::string t;
    if (!text(t)) return false;
    std::tuple<Ts...> copies(items...);
    const int st = std::apply([&](auto&... c) { return rt::read_formatted(t, fmt, rt::InList(&c...)); }, copies);
    if (st != 0) return false;
    std::tie(items...) = copies;
    return true;
  }
  bool levels(std::array<int32_t, n_contour_levels>& v) {
    std::string t;
    if (!text(t)) return false;
    std::array<int32_t, n_contour_levels> copy = v;
    rt::InList in;
    for (int32_t& x : copy) in.add(&x);
    if (rt::read_formatted(t, "(20i10)", in) != 0) return false;
    v = copy;
    return true;
  }
};

bool read_all_lines(std::string_view path, std::vector<std::string>& lines) {
  if (rt::open_old_readonly(prefs_unit, path) != 0) return false;
  std::string rec;
  int st = 0;
  while ((st = rt::read_record(prefs_unit, rec)) == 0) lines.push_back(rec);
  rt::close_unit(prefs_unit);
  return st < 0;
}

bool is_section_line(std::string_view t) { return t.find('<') != std::string_view::npos; }

// Lines 14 and 15 (slot 1 of the program table, the terminal prefix), in
// whichever layout the file has: the file is left at the section line of
// the profile data.
bool read_program_lines(Line_Reader& r) {
  std::string a;
  if (!r.text(a)) return false;
  if (is_section_line(a)) {  // neither line
    r.step_back();
    return true;
  }
  std::string b;
  if (!r.text(b)) return false;
  if (is_section_line(b)) {
    r.step_back();
    // One line before the section: the older files kept the prefix there,
    // and the first reader took it as slot 1 when it named tessarun.
    if (a.find("tessarun") != std::string::npos)
      rt::assign(programtable(1), rt::trim(a));
    else if (!rt::trim(a).empty())
      rt::assign(terminalprefix, rt::trim(a));
    return true;
  }
  rt::assign(programtable(1), rt::trim(a));
  if (!rt::trim(b).empty()) rt::assign(terminalprefix, rt::trim(b));
  return true;
}

}  // namespace

// ------------------------------------------------------------ the file

std::string preferences_file_path(std::string_view scope, bool create) {
  const std::string sep = trimmed(pathsep).empty() ? std::string("/") : trimmed(pathsep);
  const std::string name = trimmed(setfilename);
  if (unix_like()) {
    const std::string dir = rt::user_settings_folder(create);
    if (dir.empty()) return dir;
    return dir + sep + name;
  }
  if (trimmed(scope) == "local") return rt::current_directory() + sep + name;
  const std::string base = trimmed(suitedir).empty() ? trimmed(startdir) : trimmed(suitedir);
  return base + sep + name;
}

bool write_lines_replacing(const std::string& path, const std::vector<std::string>& lines) {
  const std::string temp = path + ".tmp";
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  if (rt::open_unit(prefs_unit, temp, o) != 0) return false;
  bool written = true;
  for (const std::string& line : lines) written = written && rt::write_record(prefs_unit, line) == 0;
  written = rt::close_unit(prefs_unit) == 0 && written;
  if (!written || rt::rename_file(temp, path, true) != 0) {
    rt::delete_file(temp);
    return false;
  }
  return true;
}

void write_preferences_file(bool& error, std::string& message, std::string_view scope) {
  error = true;
  const std::string path = preferences_file_path(scope, true);
  if (path.empty() || !write_lines_replacing(path, preferences_lines())) {
    rt::assign(message, "Unable to write setting file");
    return;
  }
  error = false;
}

void read_preferences_file(std::string_view path, bool& error, std::string& message) {
  error = true;
  if (message.empty()) message = rt::ftext(512);
  Line_Reader r;
  if (!read_all_lines(path, r.lines)) {
    rt::assign(message, "Unable to read setting file");
    return;
  }
  auto& g = pref_graph2d;
  auto& p = pref_prf;
  auto& c = pref_contour;
  auto& s = pref_surface;
  auto& q = pref_quickview;
  std::string section;
  const auto checked = [&](bool ok, std::string_view text) {
    if (!ok) rt::assign(message, text);
    return ok;
  };

  if (!checked(r.text(section), "Error reading line 1 of header")) return;
  if (!checked(r.text(section), "Error reading line 2 of header")) return;
  if (!checked(r.text(section), "Error reading line 1 of main window preferences values")) return;
  if (!checked(r.values("(2i5,2i10,l3)", mainwidth, mainheight, startbackcolour, starttextcolour, confirmexit),
               "Error reading main window preferences values"))
    return;
  if (!checked(r.text(section), "Error reading title section environment")) return;
  r.values("(2l3)", alwayssavecontext, useinternaleditor);
  r.text_into(suitedir);
  for (std::string* t : {&editorprog, &browserprog, &pdfviewerprog, &cifviewerprog, &psviewerprog}) r.text_into(*t);
  if (!checked(r.text_into(archiverprog), "Error reading enviroment preferences values")) return;
  if (!checked(read_program_lines(r), "Error reading enviroment preferences values")) return;

  if (!checked(r.text(section), "Error reading title section profiles data")) return;
  for (ProfileStyle& ps : pref_profile) {
    if (!checked(r.values("(6i10,l3)", ps.linecolour, ps.linestyle, ps.linewidth, ps.markercolour, ps.markertype,
                          ps.markersize, ps.matchcolour),
                 "Error reading setting of profiles data"))
      return;
  }

  if (!checked(r.text(section), "Error reading title section graphic 2D")) return;
  r.text_into(g.titlesingle);
  r.text_into(g.titlemulti);
  r.values("(3i10,l3)", g.backcolour, g.areacolour, p.exclcolour, p.showexclregions);
  r.values("(5i10)", g.titlecolour, g.titlepos, g.titlefont, g.titlestyle, g.titlesize);
  r.values("(5i10)", g.xlabelcolour, g.xlabelpos, g.xlabelfont, g.xlabelstyle, g.xlabelsize);
  r.values("(5i10)", g.ylabelcolour, g.ylabelpos, g.ylabelfont, g.ylabelstyle, g.ylabelsize);
  r.values("(4i10)", g.legendpos, g.legendfont, g.legendstyle, g.legendsize);
  r.values("(5i10)", g.xscalecolour, g.xscaleformat, g.xscalefont, g.xscalestyle, g.xscalesize);
  if (!checked(r.values("(5i10)", g.yscalecolour, g.yscaleformat, g.yscalefont, g.yscalestyle, g.yscalesize),
               "Error reading graphic 2D preferences values"))
    return;

  r.text(section);
  r.values("(5i10)", p.calccolour, p.calclinestyle, p.calclinewidth, p.calcmarker, p.calcmarkersize);
  r.values("(5i10)", p.diffcolour, p.difflinestyle, p.difflinewidth, p.diffmarker, p.diffmarkersize);
  r.values("(2i10,l3)", p.tickcolour, p.ticklinewidth, p.livereflections);
  if (!checked(r.values("(i10,4l3)", p.exclcolour, p.showexclregions, p.excltrimsides, p.exclmatcharea,
                        p.hidenegative),
               "Error reading PRF preferences values"))
    return;

  r.text(section);
  r.text_into(c.title);
  r.values("(4i10)", c.backcolour, c.areacolour, c.minzcolour, c.maxzcolour);
  r.values("(3i10)", c.contourtype, c.customlevels, c.granularity);
  if (!checked(r.levels(c.levelcolour), "Error reading graphic 2D contour preferences values")) return;

  r.text(section);
  r.text_into(pref_graph3d.title);
  if (!checked(r.values("(i10)", pref_graph3d.backcolour), "Error reading graphic 3D preferences values")) return;

  r.text(section);
  r.text_into(s.title);
  r.values("(4i10)", s.backcolour, s.latticecolour, s.minzcolour, s.maxzcolour);
  if (!checked(r.values("(i10)", s.surfacetype), "Error reading graphic 3D Surface preferences values")) return;

  r.text(section);
  r.values("(2i10)", q.backcolour, q.areacolour);
  r.values("(l3)", q.maskregions);
  if (!checked(r.values("(i10)", q.regioncolour), "Error reading QuickView preferences values")) return;

  error = false;
}

}  // namespace crv
