#include "curvix/model/state/initialize.h"

#include <string>

#include "curvix/model/state/hooks.h"
#include "curvix/model/state/initialize_preferences.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace crv {

namespace {

constexpr int settings_unit = 72;

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

std::string left_adjusted(std::string_view s) { return trimmed(rt::adjustl(s)); }

std::string upper(std::string s) {
  for (char& ch : s)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return s;
}

// The operating-system word of the build.
void set_operating_system() {
#if defined(_WIN32)
  opsystemcode = 6;
  rt::assign(opsystem, "WIND");
#elif defined(__APPLE__)
  opsystemcode = 4;
  rt::assign(opsystem, "MACO");
#else
  opsystemcode = 4;
  rt::assign(opsystem, "LINU");
#endif
}

struct System_Programs {
  std::string_view sep, editor, explorer, browser, pdf, archiver, terminal, prefix;
  bool exe;  // Windows names of the suite's programs end in ".exe"
};

void set_programs(const System_Programs& s) {
  rt::assign(pathsep, s.sep);
  lineend = "\r\n";
  rt::assign(editorprog, s.editor);
  rt::assign(explorerprog, s.explorer);
  rt::assign(browserprog, s.browser);
  rt::assign(pdfviewerprog, s.pdf);
  rt::assign(cifviewerprog, "");
  rt::assign(psviewerprog, "");
  rt::assign(archiverprog, s.archiver);
  rt::assign(terminalprog, s.terminal);
  rt::assign(terminalprefix, s.prefix);
  static constexpr std::string_view suite[] = {"wtessarun", "dossel",  "vistel",  "gvalsum", "gnormode", "gdensel",
                                               "dicvol06",  "wavect",  "treor90", "",        "ito15",    ""};
  for (int k = 1; k <= n_program_slots; ++k) {
    std::string name(suite[k - 1]);
    if (s.exe) name += ".exe";
    rt::assign(programtable(k), name);
  }
  rt::assign(programtable(10), "Fetcha");
  rt::assign(programtable(12), s.exe ? "Gofar" : "gofar");
}

// Opens an existing settings file; false (after its box) when it cannot be
// opened.
bool open_settings(const std::string& path, std::string_view name) {
  if (rt::open_old_readonly(settings_unit, path) == 0) return true;
  show_error("The file: " + std::string(name) + ", cannot be opened!");
  return false;
}

}  // namespace

std::string preferences_file_name(std::string_view version) {
  const std::string v = trimmed(version);
  const std::size_t k = v.rfind('.');
  if (k == std::string::npos) return rt::ftext(20);
  const std::string before = k > 0 ? v.substr(k - 1, 1) : std::string(" ");
  std::string after = v.substr(k + 1, 2);
  after.resize(2, ' ');
  return rt::ftext(20, "cvn" + before + after + ".set");
}

void init_configure() {
  rt::assign(progname, "Curvix");
  rt::assign(progversion, "Version: 0.50");
  rt::assign(progdate, "June 2013");
  rt::assign(progabout1, "a Powder Diffraction graphic tool");
  rt::assign(progabout2, "for Windows, Linux and MacOS");
  // The suite has no web site: its items are greyed.
  rt::assign(progwebsite, "");
  rt::assign(progdownloadpage, "");
  rt::assign(progcontact, "tessaro@example.org");
  mainwidth = 800;
  mainheight = 500;
  startbackcolour = rgb(130, 200, 130);
  starttextcolour = rgb(0, 0, 255);
  confirmexit = true;

  set_operating_system();
  const std::string os = trimmed(opsystem);
  if (os == "WIND") {
    set_programs({"\\", "notepad.exe", "explorer.exe", "C:\\Program Files\\Internet Explorer\\iexplore.exe", "",
                  "7zFM", "cmd.exe", "cmd /t:0e /c", true});
  } else if (os == "LINU") {
    // Pages and PDF documents through the desktop's opener.
    set_programs({"/", "gedit", "konqueror", "xdg-open", "xdg-open", "gzip", "xterm", "xterm -e", false});
  } else if (os == "MACO") {
    set_programs({"/", "bbedit", "open .", "open -a firefox", "open -a acroread", "", "xterm", "xterm", false});
  } else {
    show_error("Fault: Unknown Operating System");
    rt::stop_program(1, "Fault: Unknown Operating System");
  }

  clipboardopen = false;
  rt::assign(startdir, rt::current_directory());

  const std::string name = preferences_file_name(progversion);
  if (rt::trim(name).empty()) rt::stop_program(1, "Fault: /crv_initialize/init_configure/03 bad setfilename");
  rt::assign(setfilename, name);

  rt::assign(recentlistfile, "curvane.mlf");
  for (int k = 1; k <= n_recent_files; ++k) rt::assign(recentfiles(k), "-");
}

void read_suite_settings() {
  if (rt::trim(suitedir).empty() || !rt::directory_exists(rt::trim(suitedir))) {
    rt::assign(suitedir, rt::get_environment_variable("TESSARO").value_or(""));
    if (rt::trim(suitedir).empty() || !rt::directory_exists(rt::trim(suitedir))) {
      show_box(0, 3, 1, "Tessaro path not found...", "Warning");
      rt::assign(suitedir, "");
    }
  }
  const std::string sep = trimmed(pathsep);
  if (trimmed(opsystem) == "WIND") {
    rt::assign(settingsdir, suitedir);
  } else {
    // Without HOME there is no settings directory (nothing is created at
    // the top of the file system).
    rt::assign(settingsdir, rt::user_settings_folder(true));
  }
  rt::assign(lastrefinementfile, "");
  rt::assign(lastrefinementdata, "");
  rt::assign(lastdir, "");
  // The files below live in the settings folder: the suite folder on
  // Windows, HOME/.tsxs elsewhere, which needs no suite folder (Exit writes
  // curvane.dir there whether TESSARO is set or not).
  if (rt::trim(settingsdir).empty()) return;

  for (std::string* dir : {&suitedir, &settingsdir}) {
    const int n = rt::len_trim(*dir);
    if (n > 0 && dir->compare(static_cast<std::size_t>(n) - sep.size(), sep.size(), sep) == 0)
      rt::assign(*dir, dir->substr(0, static_cast<std::size_t>(n) - sep.size()));
  }
  const std::string settings = trimmed(settingsdir) + sep;

  // The launcher's last directory.
  const std::string sbr = settings + "sbr.set";
  if (rt::file_exists(sbr)) {
    if (!open_settings(sbr, "sbr.set")) return;
    std::string line;
    while (rt::read_record(settings_unit, line) == 0) {
      line = left_adjusted(line.substr(0, 132));
      if (line.empty() || line[0] == '!') continue;
      if (upper(line.substr(0, 5)) != "LASTD") continue;
      // A key without "=" names no directory.
      const std::size_t eq = line.find('=');
      rt::assign(lastdir, eq == std::string::npos ? std::string() : left_adjusted(line.substr(eq + 1)));
      if (!rt::trim(lastdir).empty()) rt::set_current_directory(rt::trim(lastdir));
      break;
    }
    rt::close_unit(settings_unit);
  } else if (const std::string cdir = curvane_dir_file(); !cdir.empty() && rt::file_exists(cdir)) {
    if (!open_settings(cdir, "curvane.dir")) return;
    std::string line;
    if (rt::read_record(settings_unit, line) == 0) {
      rt::assign(lastdir, line.substr(0, 512));
      if (!rt::trim(lastdir).empty()) rt::set_current_directory(rt::trim(lastdir));
    }
    rt::close_unit(settings_unit);
  }

  // The refinement program's last control file.
  const std::string tdir = settings + "tessaro.dir";
  if (!rt::file_exists(tdir)) return;
  if (!open_settings(tdir, "tessaro.dir")) return;
  std::string line1, line2;
  if (rt::read_record(settings_unit, line1) == 0) rt::assign(lastrefinementfile, line1.substr(0, 512));
  if (rt::read_record(settings_unit, line2) != 0 || rt::trim(line2.substr(0, 132)).empty()) {
    rt::assign(lastrefinementfile, "");
  } else {
    line2 = trimmed(line2.substr(0, 132));
    if (line2.find(sep) != std::string::npos)
      rt::assign(lastrefinementfile, line2);
    else
      rt::assign(lastrefinementfile, trimmed(lastrefinementfile) + line2);
  }
  rt::close_unit(settings_unit);
}

std::string curvane_dir_file(bool create) {
  const std::string dir = trimmed(opsystem) == "WIND" ? trimmed(settingsdir) : rt::user_settings_folder(create);
  return dir.empty() ? dir : dir + trimmed(pathsep) + "curvane.dir";
}

}  // namespace crv
