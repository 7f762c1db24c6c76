// The frame of the peak exports: the kind's parameter dialog, the save
// dialog with its proposed name, the overwrite question and the writing,
// with every failure reported (a write or the close that fails too).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/model/files/io_files_peaks.h"
#include "curvix/model/state/calc_overlays.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/files/resources_peaks.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace crv {

namespace {

namespace pd = peak_dialogs;

// Leads one export from its keyword to the file on disk. save_peaks_file finds the kind's row in
// export_kinds, an ask_ function fills that kind's input record from its dialog, model functions
// turn the record into text lines, and write_peaks_lines stores them. The dialog calls take no
// dialog argument, so they act on the one loaded last. An ask_ function must therefore do its
// reads between confirmed() and its own unload. Nothing is written before the parameter dialog,
// the save dialog and the overwrite question have been passed.
std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }

// A field of a dialog as read back into n characters, trailing blanks
// removed.
std::string field_text(int id, std::size_t n) { return trimmed(rt::ftext(n, gui::dialog_get_string(id))); }
float real_field(int id) { return static_cast<float>(gui::dialog_get_real(id)); }

// Shows the current dialog; false (unloaded) on Cancel, true on OK with
// the dialog still loaded for the reads.
bool confirmed() {
  // An answer other than dialog_ok counts as Cancel. The dialog is then already unloaded, so a
  // caller that gets false must neither read fields nor unload again.
  if (gui::dialog_show_modal() == gui::dialog_ok) return true;
  gui::dialog_unload();
  return false;
}

// The record is reset to its defaults first, so it holds those defaults after a Cancel. The
// symmetry, zero-shift and DicVOL06 checks are not put from the record; they show the states
// declared in dialog_150_controls and are just read back.
bool ask_dicvol(Dicvol_Input& in) {
  in = dicvol_defaults();
  gui::dialog_load(dialog_150);
  gui::dialog_put_string(pd::dv_title, in.title);
  gui::dialog_put_integer(pd::dv_lines, in.lines);
  // The record holds the radio number itself here, whereas ask_treor keeps its choice one higher.
  gui::dialog_put_radio(pd::dv_theta, in.itype);
  // Keeps each real field's id, default and display format together. With (f8.5) a wavelength of
  // 1.5406 appears as 1.54060.
  const struct {
    int id;
    float value;
    const char* format;
  } reals[] = {
      {pd::dv_amax, in.amax, "(f6.1)"},     {pd::dv_bmax, in.bmax, "(f6.1)"},     {pd::dv_cmax, in.cmax, "(f6.1)"},
      {pd::dv_bemin, in.bemin, "(f6.1)"},   {pd::dv_bemax, in.bemax, "(f6.1)"},   {pd::dv_volmin, in.volmin, "(f9.1)"},
      {pd::dv_volmax, in.volmax, "(f9.1)"}, {pd::dv_wave, in.wave, "(f8.5)"},     {pd::dv_poimol, in.poimol, "(f8.3)"},
      {pd::dv_dens, in.dens, "(f8.3)"},     {pd::dv_delden, in.delden, "(f8.3)"}, {pd::dv_eps, in.eps, "(f8.3)"},
      {pd::dv_fom, in.fom, "(f8.3)"},
  };
  for (const auto& r : reals) gui::dialog_put_real(r.id, r.value, r.format);
  gui::dialog_put_integer(pd::dv_nimp, in.n_imp);
  if (!confirmed()) return false;
  in.title = field_text(pd::dv_title, 30);
  in.lines = gui::dialog_get_integer(pd::dv_lines);
  in.itype = gui::dialog_get_radio(pd::dv_theta);
  in.jc = gui::dialog_get_check(pd::dv_cubic);
  in.jt = gui::dialog_get_check(pd::dv_tetragonal);
  in.jh = gui::dialog_get_check(pd::dv_hexagonal);
  in.jo = gui::dialog_get_check(pd::dv_orthorhombic);
  in.jm = gui::dialog_get_check(pd::dv_monoclinic);
  in.jtr = gui::dialog_get_check(pd::dv_triclinic);
  in.amax = real_field(pd::dv_amax);
  in.bmax = real_field(pd::dv_bmax);
  in.cmax = real_field(pd::dv_cmax);
  in.bemin = real_field(pd::dv_bemin);
  in.bemax = real_field(pd::dv_bemax);
  in.volmin = real_field(pd::dv_volmin);
  in.volmax = real_field(pd::dv_volmax);
  in.wave = real_field(pd::dv_wave);
  in.poimol = real_field(pd::dv_poimol);
  in.dens = real_field(pd::dv_dens);
  in.delden = real_field(pd::dv_delden);
  in.eps = real_field(pd::dv_eps);
  in.fom = real_field(pd::dv_fom);
  in.n_imp = gui::dialog_get_integer(pd::dv_nimp);
  in.zero_search = gui::dialog_get_check(pd::dv_zero_search);
  in.zero_refinement = gui::dialog_get_check(pd::dv_zero_refine);
  in.dicvol06_option = gui::dialog_get_check(pd::dv_dicvol06);
  gui::dialog_unload();
  return true;
}

bool ask_ito(Ito_Input& in) {
  in = ito_defaults();
  gui::dialog_load(dialog_167);
  gui::dialog_put_string(pd::it_title, in.title);
  gui::dialog_put_real(pd::it_wave, in.wave, "(f10.5)");
  gui::dialog_put_real(pd::it_zero, in.zero, "(f10.5)");
  if (!confirmed()) return false;
  in.title = field_text(pd::it_title, 30);
  in.wave = real_field(pd::it_wave);
  in.zero = real_field(pd::it_zero);
  gui::dialog_unload();
  return true;
}

bool ask_treor(Treor_Input& in) {
  in = treor_defaults();
  gui::dialog_load(dialog_168);
  gui::dialog_put_string(pd::tr_title, in.title);
  // The record counts the choice from one more than the radio number: choice 2 is put as radio 1,
  // and radio 1 is read back as 2. The two shifts must change together.
  gui::dialog_put_radio(pd::tr_theta, in.choice - 1);
  gui::dialog_put_real(pd::tr_cem, in.cem, "(f8.2)");
  gui::dialog_put_real(pd::tr_vol, in.vol, "(f8.1)");
  gui::dialog_put_real(pd::tr_mono, in.mono, "(f8.2)");
  gui::dialog_put_real(pd::tr_wave, in.wave, "(f8.5)");
  gui::dialog_put_real(pd::tr_zero, in.zero, "(f8.4)");
  gui::dialog_put_real(pd::tr_merit, in.merit, "(f8.2)");
  if (!confirmed()) return false;
  in.title = field_text(pd::tr_title, 30);
  in.choice = gui::dialog_get_radio(pd::tr_theta) + 1;
  in.cem = real_field(pd::tr_cem);
  in.vol = real_field(pd::tr_vol);
  in.mono = real_field(pd::tr_mono);
  in.wave = real_field(pd::tr_wave);
  in.zero = real_field(pd::tr_zero);
  in.merit = real_field(pd::tr_merit);
  gui::dialog_unload();
  return true;
}

// Cell, tolerance, ranges and wavelength stay text of up to 80 characters, because one field can
// hold several numbers. They are not checked as numbers here.
bool ask_wavect(Wavect_Input& in) {
  in = wavect_defaults();
  gui::dialog_load(dialog_164);
  gui::dialog_put_string(pd::wv_title, in.title);
  gui::dialog_put_string(pd::wv_lattice, in.lattice);
  gui::dialog_put_string(pd::wv_cell, in.cell);
  gui::dialog_put_string(pd::wv_tolerance, in.tolerance);
  gui::dialog_put_string(pd::wv_krange, in.krange);
  gui::dialog_put_string(pd::wv_kdiv, in.kdiv);
  gui::dialog_put_string(pd::wv_wave, in.wave);
  gui::dialog_put_radio(pd::wv_short, in.output);
  gui::dialog_put_check(pd::wv_special, in.special ? 1 : 0);
  if (!confirmed()) return false;
  in.title = field_text(pd::wv_title, 80);
  in.lattice = field_text(pd::wv_lattice, 80);
  in.cell = field_text(pd::wv_cell, 80);
  in.tolerance = field_text(pd::wv_tolerance, 80);
  in.krange = field_text(pd::wv_krange, 80);
  in.kdiv = field_text(pd::wv_kdiv, 80);
  in.wave = field_text(pd::wv_wave, 80);
  in.output = gui::dialog_get_radio(pd::wv_short);
  in.special = gui::dialog_get_check(pd::wv_special) == 1;
  gui::dialog_unload();
  return true;
}

// The save dialog of a kind and what a failure to write says.
struct Export_Kind {
  // The keyword is compared exactly, including case, and the extension carries its dot because it
  // is appended as it stands.
  std::string_view keyword, title, filter, extension, failure;
};
constexpr std::string_view peaks_failure = "Unable to write peaks data file!";
// A new kind needs a row here and also its branch for the lines in save_peaks_file. With the row
// alone, the list of lines would stay empty and be written like that.
constexpr Export_Kind export_kinds[] = {
    {"FreeFormat", "Save Peaks Data File", "Peaks data file (*.*)|*.*|", ".aps", peaks_failure},
    {"DicvolFormat", "DicVol06 Data File", "DicVol06 data file (*.dic)|*.dic;*.dic04;*.dic06|", ".dic",
     peaks_failure},
    {"ItoFormat", "Ito15 Data File", "Ito 15 data file (*.ito)|*.ito|", ".ito", peaks_failure},
    {"TreorFormat", "Treor90 Data File", "Treor90 data file (*.inp)|*.inp|", ".inp", peaks_failure},
    {"wavectFormat", "Save Satellites Data File", "wavect data file (*.sat)|*.sat|", ".sat",
     "Unable to write Satellites data file!"},
};

// Writes the lines to an open stream; false when a write or the close
// fails (a full disk shows at the flush of the close).
bool put_lines(std::FILE* f, const std::vector<std::string>& lines) {
  // Once a write fails, the short circuit skips the remaining writes, but control still reaches
  // the flush and the close.
  bool ok = true;
  for (const std::string& line : lines) {
    ok = ok && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    ok = ok && std::fputc('\n', f) != EOF;
  }
  // The library call stands left of the && here and in the return, so it runs even when ok is
  // already false. With the operands swapped, a failed write would leave the stream open.
  ok = std::fflush(f) == 0 && ok;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool write_peaks_lines(const std::string& path, const std::vector<std::string>& lines) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error_code form reports failure without throwing. A missing file, or one whose status
  // cannot be found, does not count as existing and goes on to write_lines_replacing.
  const fs::file_status st = fs::status(path, ec);
  if (fs::exists(st) && !fs::is_regular_file(st)) {
    // A device or a pipe is written where it is: renaming a temporary
    // over it would replace it by a plain file.
    if (fs::is_directory(st)) return false;
    // When the open fails, f is null and the result is false; otherwise put_lines closes the
    // stream.
    std::FILE* f = std::fopen(path.c_str(), "w");
    return f && put_lines(f, lines);
  }
  return write_lines_replacing(path, lines);
}

// error is set first and cleared only after a successful write, so an early return needs to set
// just the message. On success, message holds the written name, and so does *file when file is not
// null.
void save_peaks_file(std::string_view kind, bool& error, std::string& message, std::string* file) {
  error = true;
  if (file) file->clear();
  if (numpeaks <= 0) {
    message = "No peaks has been selected";
    return;
  }
  const Export_Kind* k = nullptr;
  for (const Export_Kind& e : export_kinds)
    if (kind == e.keyword) k = &e;
  if (!k) {
    message = "File format unknow!";
    return;
  }
  // The parameter dialog, then the lines of the kind (the date of the
  // moment the dialog was confirmed).
  Dicvol_Input dicvol;
  Ito_Input ito;
  Treor_Input treor;
  Wavect_Input wavect;
  const std::string_view keyword = k->keyword;
  // FreeFormat has no parameter dialog, so this stays true for it.
  bool asked = true;
  if (keyword == "DicvolFormat") asked = ask_dicvol(dicvol);
  if (keyword == "ItoFormat") asked = ask_ito(ito);
  if (keyword == "TreorFormat") asked = ask_treor(treor);
  if (keyword == "wavectFormat") asked = ask_wavect(wavect);
  if (!asked) {
    message = "Cancelled";
    return;
  }
  std::string proposed = "peak.aps";
  if (keyword == "wavectFormat") proposed = "wavect.sat";
  if (keyword == "DicvolFormat" || keyword == "ItoFormat" || keyword == "TreorFormat")
    proposed = proposed_peaks_name(profiles_info(1).filename.trimmed(), k->extension);
  const auto chosen = gui::select_save_file(k->title, rt::current_directory() + "/" + proposed, k->filter);
  // A blank name is treated like a closed dialog.
  if (!chosen || rt::trim(*chosen).empty()) {
    message = "Cancelled";
    return;
  }
  std::string name = trimmed(*chosen);
  // The extension only for a name without any "." (in its last part).
  const std::size_t slash = name.rfind('/');
  // For "/data.d/run1" the last slash is at 7 and the search starts at 8, so the dot of the
  // directory is not seen and the extension is added. "run1.txt" stays as it is.
  if (name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) name += k->extension;
  // Tested after the extension is added, so the question concerns the name that will really be
  // written. An answer other than 1 cancels.
  if (rt::file_exists(name)) {
    gui::message_box(3, 2, 2, "The file exist,\rDo you want overwrite it?", "Over Write this file?");
    if (gui::last_answer() != 1) {
      message = "Cancelled";
      return;
    }
  }
  // The clock is read after the last question; the DICVOL and Wavect lines are the ones that
  // receive the date.
  const std::string date = peaks_date_text(peaks_clock());
  std::vector<std::string> lines;
  if (keyword == "FreeFormat") lines = free_peaks_lines();
  if (keyword == "DicvolFormat") lines = dicvol_lines(dicvol, date);
  if (keyword == "ItoFormat") lines = ito_lines(ito);
  if (keyword == "TreorFormat") lines = treor_lines(treor);
  if (keyword == "wavectFormat") lines = wavect_lines(wavect, date);
  if (!write_peaks_lines(name, lines)) {
    message = std::string(k->failure);
    return;
  }
  error = false;
  message = name;
  if (file) *file = name;
}

}  // namespace crv
