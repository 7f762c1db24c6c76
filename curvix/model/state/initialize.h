// crv_initialize, the configuration: what Curvix knows of its surroundings
// before the preferences are read. init_configure sets the program's
// identity, the default main-window size and start-screen colours, the
// operating-system word and path separator, the external programs and the
// program table for that system, the preferences file name and the
// recent-files list; read_suite_settings finds the suite directory, the
// settings directory and the last working directories left by the
// launcher, the older plotting program and the refinement program, and
// makes the launcher's last directory the working directory. The
// preferences file may later replace many of these values.
//
// Texts are std::string of their declared length, blank-padded.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace crv {

inline std::string progname = rt::ftext(30);
inline std::string progversion = rt::ftext(30);
inline std::string progdate = rt::ftext(30);
inline std::string progabout1 = rt::ftext(100);
inline std::string progabout2 = rt::ftext(100);
inline std::string progwebsite = rt::ftext(100);
inline std::string progdownloadpage = rt::ftext(100);
inline std::string progcontact = rt::ftext(100);

inline int32_t mainwidth = 800;
inline int32_t mainheight = 500;
inline int32_t startbackcolour = 0;
inline int32_t starttextcolour = 0;
inline bool confirmexit = true;

inline int32_t opsystemcode = 0;           // 6 Windows, 4 Unix-like
inline std::string opsystem = rt::ftext(4);  // "WIND", "LINU", "MACO"
inline std::string pathsep = rt::ftext(1);
inline std::string lineend = "\r\n";

inline std::string editorprog = rt::ftext(200);
inline std::string explorerprog = rt::ftext(200);
inline std::string browserprog = rt::ftext(200);
inline std::string pdfviewerprog = rt::ftext(200);
inline std::string cifviewerprog = rt::ftext(200);
inline std::string psviewerprog = rt::ftext(200);
inline std::string archiverprog = rt::ftext(200);  // also the uncompress program of numors
inline std::string terminalprog = rt::ftext(200);
inline std::string terminalprefix = rt::ftext(30);

inline constexpr int n_program_slots = 12;
// Slot 1 the windowed refinement program, 2 the editor, 3 the viewer, 4 to 6
// the front ends, 7 DICVOL06, 8 Wavect, 9 TREOR90, 10 Fetcha, 11 ITO15,
// 12 Gofar.
inline rt::Array1<std::string> programtable(n_program_slots, rt::ftext(30));

inline std::string setfilename = rt::ftext(20);
inline std::string recentlistfile = rt::ftext(20);
inline constexpr int n_recent_files = 5;
inline rt::Array1<std::string> recentfiles(n_recent_files, rt::ftext(200, "-"));
inline bool clipboardopen = false;

inline std::string suitedir = rt::ftext(512);
inline std::string settingsdir = rt::ftext(512);
inline std::string lastdir = rt::ftext(512);
inline std::string lastrefinementfile = rt::ftext(512);
inline std::string lastrefinementdata = rt::ftext(512);
inline std::string startdir = rt::ftext(512);

// Every variable above but the directories of read_suite_settings. Stops
// the program ("Fault: /crv_initialize/init_configure/03 bad setfilename")
// when progversion holds no ".".
void init_configure();
// The preferences file name of a version text: "cvn", the character before
// its last ".", the two after it, ".set" (20 characters); blank when the
// text holds no ".".
std::string preferences_file_name(std::string_view version);
// suitedir (TESSARO), settingsdir, lastdir, lastrefinementfile,
// lastrefinementdata; may change the working directory.
void read_suite_settings();

// The file of the last working folder that the suite's plotting programs
// share: curvane.dir in the settings folder (HOME/.tsxs, made when create
// is true and it is missing); blank without a settings folder.
std::string curvane_dir_file(bool create = false);

}  // namespace crv
