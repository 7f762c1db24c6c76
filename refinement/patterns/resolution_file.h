// The instrumental resolution file (.irf) of a pattern: its reader, the
// listing of the resolution function and the per-reflection instrumental
// values taken from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessaro {

// Reads the resolution file of pattern d into resolution_tables and the
// pattern's control values (the control file's resolution_file_reader). On
// failure sets resolution_file_error and resolution_file_message (or, for a
// line-per-row table that ends early, stops through the stop box).
void read_resolution_file(int d);
// The control-file editor's build of the reader: "NEUT", "XR" and "TOF" set
// Job whatever it was, "DEBY" sets Ilo 0.
void read_resolution_file_editor(int d);

// The reader of the instrumental resolution file of pattern d; on failure
// it sets resolution_file_error and its message. The editor's path takes
// the editor's variant of the reader; tests put stubs here.
using Resolution_File_Reader = void (*)(int pattern);
inline Resolution_File_Reader resolution_file_reader = read_resolution_file;
inline bool resolution_file_error = false;
inline std::string resolution_file_message;

// Writes the resolution function of pattern p into the output listing;
// with time-of-flight tables (Res 5) clears the coefficients they replace.
void write_resolution_listing(int p);
// Instrumental widths of reflection i of a constant-wavelength or energy
// pattern p, wavelength k: GGI, CCI and (asymmetry) SL_I, DL_I.
void instrumental_widths(int p, int k, int i, float x, float t2, float t1, float c);
// Instrumental values of reflection i of a time-of-flight pattern p at d.
void instrumental_tof_values(int p, int i, float d);
// The instrumental values of reflection i (wavelength k) of a pattern p
// with a resolution file, formed anew where the reflection stands: GGI,
// CCI, ALFI and BETI cleared, then the file's values at the position x
// (2theta in degrees, with t2 = tan^2 theta, t1 = tan theta, c = cos theta),
// at the energy x, or at d in time of flight (when the file has tables).
// The reflection builders form them at the starting values, each cycle at
// its own, so that the widths follow the cell and the wavelength of the
// cycle. Nothing is written for a pattern without a resolution file.
void follow_instrumental_values(int p, int k, int i, float x, float t2, float t1, float c, float d);
// The pattern kind a JOBT word names as the reader takes it (a word that
// begins so, in capitals or in lower case): 1 XR, 2 XRC, 3 NEUT, 4 NEUC,
// 5 TOF, 6 TOFC; 0 for any other word.
int resolution_jobt_word(std::string_view word);
// The geometry a GEOM word names as the reader takes it (a word that begins
// so, whatever the case of its letters): 1 BRAG, 2 DEBY, 3 SYNC, 4 PSD (three
// letters), 5 TRMB, 6 TRMF; 0 for any other word.
int resolution_geom_word(std::string_view word);
// A GEOM line (left-adjusted, beginning with its keyword) as the reader and
// the editor both take it: the word is the first blank-delimited one from
// column 5; for SYNC, PSD and TRMF the number is read from the column after
// the letters the word is known by (four; PSD's three) where they first
// stand on the line, in any case ("SYNCHROTRON 0.95" leaves "HROTRON
// 0.95"). No number when only blanks follow them; anything else there is to
// be one finite single-precision number (a word, "nan", a leading comma or
// 1e39 is not), and the line is refused otherwise.
struct Resolution_Geom {
  int kind = 0;  // as resolution_geom_word gives it
  enum class Number { none, read, refused } number = Number::none;
  float value = 0.0f;  // when read
};
Resolution_Geom resolution_geom_line(std::string_view line);
// The letters of kind (1 to 6) a GEOM word is matched by ("PSD" for 4);
// empty for any other kind.
std::string_view resolution_geom_letters(int kind);
// The kind (Res) a resolution file holds by its lines after the title, as
// the reader reads them, for a file whose title announces none: for a
// time-of-flight pattern 5 (6 when its profile line says 10) when a line
// begins with a keyword only such files have; for any other pattern 1 when
// its parameter line (the first line that is none of the keywords of a
// constant-wavelength file) holds U V W X Y Z. 0 when neither, or when the
// file cannot be read.
int resolution_file_kind(const std::string& file, bool time_of_flight);
// The keyword a line of a resolution file begins with (after its blanks),
// whatever the case of its letters, in capitals: the longest keyword of the
// format that begins the line ("GAMMA" for "gamma 0.5 0.6 0.7"); empty when
// none does. Both the reader and the editor take a line's keyword so.
std::string_view resolution_line_keyword(std::string_view line);
// Words of text separated by sep (blank when absent).
int count_words_with_separator(std::string_view text, std::optional<char> sep = std::nullopt);

// The Gaussian and Lorentzian widths of a pseudo-Voigt of FWHM h and mixing
// eta, used for Res = -1. Installed by the profile code; without it a
// Res = -1 reflection stops the run with a message.
using Breadth_To_Gauss_Lorentz = void (*)(float h, float eta, float& hg, float& hl);
inline Breadth_To_Gauss_Lorentz breadth_to_gauss_lorentz = nullptr;

}  // namespace tessaro
