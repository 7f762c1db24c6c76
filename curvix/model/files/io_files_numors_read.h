// The reading of single numors shared by the numor commands: a compressed
// numor expanded in the numor library's temporary folder (and its copies
// removed), and one numor read into the next profile slot.
#pragma once

#include <string>

#include "library/raw_data/numor_data.h"

namespace crv {

// The library's reader of an instrument named as the facility names it
// (its data folder, Fetcha's -ins): PXF reads as QM7; other names as they
// are, in upper case.
std::string numor_reader_key(std::string_view instrument);

// The numor library's message (150 characters), then the file and line
// where it failed, when it gives them.
std::string numor_library_message();

// A compressed numor (".Z" in its path) copied into the temporary folder
// and expanded there by the uncompress program. ok false, after the
// information, when there is no temporary folder; path the expanded file.
struct Expanded_Numor {
  bool compressed = false;
  bool ok = true;
  std::string path;  // the file to read
  explicit Expanded_Numor(const std::string& original);
  ~Expanded_Numor();  // the expanded file and the copy removed
  Expanded_Numor(const Expanded_Numor&) = delete;
  Expanded_Numor& operator=(const Expanded_Numor&) = delete;
};

// Numors read one by one into the profile store. The profiles loaded
// before are dropped only when the first numor has been read.
class Numor_Import {
 public:
  enum Outcome { taken, skipped, stop };
  // One numor: named by its (expanded) path, or by its file name alone.
  Outcome read(const std::string& path, const std::string& instrument, bool name_by_path);
  // The last profile's optional arrays released; the grid flag set.
  void finish();

 private:
  bool replaced_ = false;
  klvr_numor_data::Numor_Powder_Type numor_;
};

}  // namespace crv
