// The layout readers of the profile-file reader and what they share: the
// file held as its lines with a read position (formatted, free-form and
// text reads as from an input unit), the limits of a read profile.
// Internal to crv_file_readers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "curvix/model/files/file_readers.h"
#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"

namespace crv::prf_detail {

// The lines of a file and the position of the next one to read.
class LineCursor final : public rt::io_detail::RecordSource {
 public:
  explicit LineCursor(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  int next(std::string& record) override;
  // Reads one text line into text (cut at 200 characters); false at the end.
  bool text(std::string& text);
  // Formatted read of as many lines as the format takes; 0 or an iostat.
  int formatted(std::string_view fmt, const rt::InList& items);
  // Free-form read over as many lines as it needs; 0 or an iostat.
  int free(const rt::InList& items);
  // Back to line 1.
  void rewind() { pos_ = 0; }
  // Number of the line last read (1 for line 1).
  int line() const { return static_cast<int>(pos_); }
  // The text of the line last read (empty before the first).
  std::string_view last() const { return pos_ == 0 ? std::string_view() : std::string_view(lines_[pos_ - 1]); }

 private:
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
};

// The y limits of a pattern read: ymin the smaller of min y and min ycalc;
// ymax over the kept points (outside every excluded region), from 0.
void limits_ymin(Diffraction_Pattern& pat);
float ymax_kept(const Diffraction_Pattern& pat, const Profile_Info& info);
float ymax_all(const Diffraction_Pattern& pat);
// The x, y, calculated and fourth (background or standard deviation)
// arrays at n points, zero, with their flags.
void allocate_points(Diffraction_Pattern& pat, int n, bool background);
// The reflection arrays at n (n >= 1), indices 0.
void allocate_reflections(Profile_Info& info, int n);
// The propagation-vector counts and (when any) the vectors, zero.
void allocate_vectors(Profile_Info& info, const int* counts);

// The vectors of every phase, one line of three components (3f10.5) each;
// false when one cannot be read.
bool read_vectors(LineCursor& in, Profile_Info& info);

// The layouts; each leaves error false after a complete read, or a message.
void read_columns(LineCursor& in, const std::string& line2, Diffraction_Pattern& pat, Profile_Info& info,
                  bool& error, std::string& message);
void read_classic(LineCursor& in, Diffraction_Pattern& pat, Profile_Info& info, bool& error, std::string& message);
void read_single_crystal(LineCursor& in, std::string_view file, Diffraction_Pattern& pat, Profile_Info& info,
                         bool& error, std::string& message);
void read_pair_distribution(LineCursor& in, std::string_view file, Diffraction_Pattern& pat, Profile_Info& info,
                            bool& error, std::string& message);

// The refusals of counts the records have no room for.
std::string too_many_phases(int n, int line);
std::string too_many_regions(int n, int line);

}  // namespace crv::prf_detail
