// Manuals, editor and scripts (see sbr_help.h).
#include "programs/sbr/model/sbr_help.h"

#include <array>

#include "platform/runtime/ftext.h"
#include "platform/runtime/help_pages.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace sbr {

namespace {

using F = Manual_Folder;
using V = Manual_Viewer;
// Maps the Help menu's identifiers to manual files and builds the command lines for the editor and
// for scripts. An identifier goes through manual_of to its row, own_manual_path joins the row's
// folder and file from the settings, and manual_path hands that path and the row's page to
// rt::help_page for the final choice. manual_present tests the very path manual_path returns, so
// what is shown as available and what is opened agree. The two command builders do not use the
// table.
constexpr std::array<Manual, 36> table = {{
    {40074, "Help Files", "Normode", F::help, "normode", V::help_viewer, "normode.html"},
    {40046, "Help Files", "Valsum", F::help, "valsum", V::help_viewer, "valsum.html"},
    {40047, "Help Files", "Reduxa", F::help, "reduxa", V::help_viewer, "reduxa.html"},
    {40083, "Help Files", "Sievra", F::help, "sievra", V::help_viewer, "sievra.html"},
    {40086, "Help Files", "Dicvol06", F::help, "dicvol06", V::help_viewer, "indexing.html"},
    {40092, "Help Files", "Dossel", F::help, "dossel", V::help_viewer, "dossel.html"},
    {40062, "Help Files", "Fourier", F::help, "fourier", V::help_viewer, "fourier.html"},
    {40090, "Help Files", "Vistel", F::help, "vistel", V::help_viewer, "vistel.html"},
    {40077, "PDF Files", "Normode", F::docs, "normode.pdf", V::help_viewer, "normode.html"},
    {40080, "PDF Files", "Valsum", F::docs, "valsum.pdf", V::help_viewer, "valsum.html"},
    {40075, "PDF Files", "Reduxa", F::docs, "reduxa.pdf", V::help_viewer, "reduxa.html"},
    {40084, "PDF Files", "Sievra", F::docs, "sievra.pdf", V::help_viewer, "sievra.html"},
    {40087, "PDF Files", "Dicvol06", F::docs, "dicvol06.pdf", V::help_viewer, "indexing.html"},
    {40093, "PDF Files", "Dossel", F::docs, "dossel.pdf", V::help_viewer, "dossel.html"},
    {40089, "PDF Files", "Fourier", F::docs, "fourier.pdf", V::help_viewer, "fourier.html"},
    {40098, "PDF Files", "Tessaro", F::docs, "Tessaro_Manual.pdf", V::help_viewer, "tessarun.html"},
    {40049, "PDF Files", "Tessaro Flipping Ratios", F::docs, "Flipping_Ratios_in_Tessaro.pdf", V::help_viewer, "tessarun.html"},
    {40099, "PDF Files", "Tessaro TOF", F::docs, "TOF_Tessaro.pdf", V::help_viewer, "tessarun.html"},
    {40091, "PDF Files", "Vistel", F::docs, "vistel.pdf", V::help_viewer, "vistel.html"},
    {40095, "PDF Files", "Curvane", F::docs, "curvane.pdf", V::help_viewer, "curvane.html"},
    {40079, "Text Files", "Normode", F::docs, "normode.inf", V::editor, "normode.md"},
    {40081, "Text Files", "Valsum", F::docs, "valsum.inf", V::editor, "valsum.md"},
    {40082, "Text Files", "Reduxa", F::docs, "reduxa.inf", V::editor, "reduxa.md"},
    {40085, "Text Files", "Sievra", F::docs, "sievra.inf", V::editor, "sievra.md"},
    {40088, "Text Files", "Dicvol06", F::docs, "dicvol06.inf", V::editor, "indexing.md"},
    {40054, "Text Files", "Ito15", F::docs, "ito15.inf", V::editor, "indexing.md"},
    {40094, "Text Files", "Wavect", F::docs, "Wavect.inf", V::editor, "wavect.md"},
    {40058, "Text Files", "Lumeno", F::docs, "Lumeno.inf", V::editor, "lumeno.md"},
    {40015, "Text Files", "Cellmult", F::docs, "cellmult.inf", V::editor, "indexing.md"},
    {40073, "Text Files", "Treor90", F::docs, "treor90.inf", V::editor, "indexing.md"},
    {40096, "Text Files", "Curvane", F::docs, "curvane.inf", V::editor, "curvane.md"},
    {40061, "News...", "Tessaro", F::docs, "tessarun.inf", V::editor, "tessarun.md"},
    {40097, "News...", "Curvane", F::docs, "curvane.new", V::editor, "curvane.md"},
    {40050, "Manuals", "Dossel Manual (HTML)", F::suite, "index.htm", V::help_viewer, "dossel.html"},
    {40060, "Manuals", "Local Tessaro News (HTML)", F::docs, "Tessaro_News.htm", V::help_viewer, "tessarun.html"},
    {40068, "Manuals", "Local Curvane News (HTML)", F::docs, "curvane_news.htm", V::help_viewer, "curvane.html"},
}};

// One double quote anywhere leaves the text as it is, so an editor written with its own quotes may
// carry options after them. Text without quotes is wrapped whole, blanks included: my ed becomes
// "my ed", a single word.
std::string quoted_unless_quoted(std::string_view program) {
  const std::string p(rt::trim(program));
  return p.find('"') != std::string::npos ? p : "\"" + p + "\"";
}

}  // namespace

std::span<const Manual> manuals() { return table; }

// The pointer refers to the constant table, so it stays valid for the whole run and must not be
// freed; an identifier outside the table gives nullptr, which the caller has to check.
const Manual* manual_of(int id) {
  for (const Manual& m : table)
    if (m.id == id) return &m;
  return nullptr;
}

std::string own_manual_path(const Manual& m, const Toolbar_Settings& s) {
  switch (m.folder) {
    case F::help:
      // No separator is added between folder and file, here or for the docs folder, so both
      // settings must already end with one. The extension follows the system because rows of the
      // help folder hold bare names: "/h/" and "normode" give "/h/normode.html" when opsystem is
      // not "WIND".
      return s.help_folder + std::string(m.file) + (s.opsystem == "WIND" ? ".chm" : ".html");
    case F::docs:
      return s.docs_folder + std::string(m.file);
    case F::suite: {
      // The help folder without its final separator, cut after its last one.
      std::string suite = s.help_folder;
      // Without this step the search below would find the final separator and cut nothing.
      // "/opt/suite/help/" becomes "/opt/suite/help", is cut to "/opt/suite/", and the result is
      // "/opt/suite/dossel_htman/index.htm" for sep '/'.
      if (!suite.empty() && suite.back() == s.sep) suite.pop_back();
      const auto k = suite.rfind(s.sep);
      // A help folder with no other separator, such as "help/", leaves an empty suite, and the
      // path becomes relative to the current directory.
      suite = k == std::string::npos ? std::string() : suite.substr(0, k + 1);
      return suite + "dossel_htman" + s.sep + std::string(m.file);
    }
  }
  // Each enumerator returns above; this line serves only a folder value outside the enumeration.
  return {};
}

std::string manual_path(const Manual& m, const Toolbar_Settings& s) {
  return manual_path(m, s, rt::executable_folder());
}

std::string manual_path(const Manual& m, const Toolbar_Settings& s, const std::string& programs_folder) {
  return rt::help_page(own_manual_path(m, s), m.page, programs_folder);
}

bool manual_present(const Manual& m, const Toolbar_Settings& s) { return rt::file_exists(manual_path(m, s)); }

std::string editor_command(std::string_view editor, std::string_view file) {
  if (rt::trim(editor).empty()) return {};
  const std::string_view f = rt::trim(file);
  // With no file, the outer trim takes off the two blanks and the command is the quoted editor
  // alone.
  return std::string(rt::trim(quoted_unless_quoted(editor) + "  " + (f.empty() ? std::string() : rt::command_word(f))));
}

std::string script_command(std::string_view prefix, std::string_view name) {
  // The name is not quoted, so blanks in it separate words on the command line; an empty name
  // leaves the prefix alone.
  return std::string(rt::trim(std::string(rt::trim(prefix)) + " " + std::string(rt::trim(name))));
}

}  // namespace sbr
