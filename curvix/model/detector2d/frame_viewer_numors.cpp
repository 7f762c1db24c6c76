// crv_2d_detector: the instrument list, the image for a detector size, the
// listing of the data directory, the reading of a numor range and the frame
// image of the numor on show.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

#include "curvix/model/detector2d/frame_viewer.h"
#include "curvix/model/state/hooks.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

// Maps 1-based cell indices onto the flat hkl_grid with i fastest, then j, then k. With divisions
// 10 x 5 x 4, cell (2, 3, 2) is element 1 + 10 * (2 + 5 * 1) = 71. The indices must lie within
// grid_divisions, and the reference holds only until the grid is next reassigned.
float& grid_at(Frame_Viewer& v, int i, int j, int k) {
  const auto& n = v.grid_divisions;
  return v.hkl_grid[static_cast<std::size_t>(i - 1) +
                    static_cast<std::size_t>(n[0]) *
                        (static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(n[1]) * static_cast<std::size_t>(k - 1))];
}

void viewer_info(std::string_view text) {
  if (viewer_info_box) viewer_info_box(text);
  else show_info(text);
}
void viewer_error(std::string_view text) {
  if (viewer_error_box) viewer_error_box(text);
  else show_error(text);
}

// Slot k holds the year 1972 + k, so 1975 fills slots 1 to 3 after the dashes. A year before 1973
// leaves only the dashes and blanks.
std::array<std::string, 100> build_year_list(int year) {
  std::array<std::string, 100> list;
  list.fill("    ");
  list[0] = "----";
  // Entries 2 .. 100 hold at most 99 years (1973 .. 2071).
  for (int y = 1973, k = 1; y <= year && k < 100; ++y, ++k) list[static_cast<std::size_t>(k)] = rt::fmt("(i4)", y);
  return list;
}

// Sizes the image and its axes from npx and npy, which must be set beforehand unless
// load_instrument_settings takes them from the current instrument. The axes hold the pixel numbers
// themselves, 1 .. npx and 1 .. npy.
void Detector2D_AllocateImage() {
  Frame_Viewer& v = frame_viewer;
  if (v.load_instrument_settings) {
    v.npx = nd::current_instrument.horiz_pxel;
    v.npy = nd::current_instrument.vert_pxel;
    v.instrument_code = rt::ftext(12, nd::current_instrument.name.view());
    v.instrument_chosen = true;
  }
  v.npix = v.npx * v.npy;
  v.image_extent = {1.0f, static_cast<float>(v.npx), 1.0f, static_cast<float>(v.npy)};
  // Without a detector size the earlier image and axes stay as they were; the zero npix is what
  // makes read_numor_range refuse.
  if (v.npix < 1) return;
  v.image_x.resize(v.npx);
  v.image_y.resize(v.npy);
  for (int i = 1; i <= v.npx; ++i) v.image_x(i) = static_cast<float>(i);
  for (int j = 1; j <= v.npy; ++j) v.image_y(j) = static_cast<float>(j);
  v.frame_image.resize(v.npx, v.npy, 0.0f);
}

// An entry outside the list is clamped to its first or last one. While load_instrument_settings is
// set, the allocation at the end replaces the code, size and flag stored here.
void choose_instrument(int entry) {
  Frame_Viewer& v = frame_viewer;
  const int n = static_cast<int>(std::size(viewer_instruments));
  const Viewer_Instrument& e = viewer_instruments[static_cast<std::size_t>(std::clamp(entry, 1, n) - 1)];
  v.instrument_code = rt::ftext(12, e.code);
  v.npx = e.npx;
  v.npy = e.npy;
  v.instrument_chosen = e.chosen;
  Detector2D_AllocateImage();
}

int32_t numor_number_of(std::string_view name) {
  // Blanks around the digits are allowed, as a list read takes them.
  const std::size_t b = name.find_first_not_of(' ');
  if (b == std::string_view::npos) return -1;
  std::string_view s = rt::trim(name.substr(b));
  // std::from_chars accepts a minus sign but no plus, so a leading plus is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return -1;
  int32_t value = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text must be consumed: "0123" gives 123, while "123.dat" or a number too large for
  // 32 bits gives -1.
  if (ec != std::errc() || p != s.data() + s.size()) return -1;
  return value;
}

// Fills dir_numor_names and dir_numor_numbers in step, one number per file name, because
// read_numor_range pairs them by index. Names that are no integer stay in the list with -1. A
// directory that cannot be opened counts as listed but empty.
Numor_Listing Detector2D_ListNumors_in(std::string_view directory) {
  Frame_Viewer& v = frame_viewer;
  Numor_Listing r;
  const std::string dir(rt::trim(directory));
  if (dir.empty()) return r;
  r.listed = true;
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
  // The order is that of text, not of numbers: "10" comes before "9".
  std::sort(names.begin(), names.end());
  v.dir_numor_count = static_cast<int32_t>(names.size());
  v.dir_numor_names = names;
  v.dir_numor_numbers.clear();
  if (names.empty()) return r;
  int32_t first = std::numeric_limits<int32_t>::max(), last = -1;
  for (const std::string& n : names) {
    const int32_t k = numor_number_of(n);
    v.dir_numor_numbers.push_back(k);
    if (k > 0) {
      first = std::min(first, k);
      r.any_positive = true;
    }
    last = std::max(last, k);
  }
  r.first = first;
  r.last = last;
  r.proposed_first = first;
  // Position count / 2 of the listing (from 1); with one file the only one.
  const std::size_t mid = std::max<std::size_t>(names.size() / 2, 1);
  r.proposed_last = v.dir_numor_numbers[mid - 1];
  return r;
}

// Returns the 1-based position of the first match, or 0. A match also sets nframes and puts
// current_frame back to 1, so a caller wanting another frame must set it afterwards; a miss
// changes neither.
int32_t find_loaded_numor(int32_t numor) {
  Frame_Viewer& v = frame_viewer;
  for (int k = 1; k <= v.loaded_numor_count; ++k) {
    const nd::Numor_Sxtal_Type& n = v.sxtal_numors(k);
    if (n.numor != numor) continue;
    v.nframes = n.n_frames;
    v.current_frame = 1;
    return k;
  }
  return 0;
}

void find_strongest_frame(const nd::Numor_Sxtal_Type& num, int32_t& frame, int32_t& pixel) {
  // Starting below every finite count lets a record of zeros or negative values still yield a real
  // position. The strict comparison keeps the first of equal maxima, by frame and then by pixel.
  float best = -std::numeric_limits<float>::infinity();
  frame = 1;
  pixel = 1;
  for (int f = 1; f <= num.counts.cols(); ++f)
    for (int p = 1; p <= num.counts.rows(); ++p)
      if (num.counts(p, f) > best) {
        best = num.counts(p, f);
        frame = f;
        pixel = p;
      }
}

// Allocates one slot per number in the range (100 .. 104 gives 5), then reads the listed files
// whose numbers fall inside it, in listing order. It needs a listing from Detector2D_ListNumors_in
// and a detector size. After a successful read the first record is shown at its strongest frame.
bool read_numor_range(int32_t first, int32_t last) {
  Frame_Viewer& v = frame_viewer;
  v.read_first_numor = first;
  v.read_last_numor = last;
  const int32_t n = last - first + 1;
  if (n < 1) {
    viewer_info("No Numors for allocating are present!!!");
    return false;
  }
  if (v.npix < 1) {
    viewer_info("Pixels by Frame is zero!!!");
    return false;
  }
  const bool powder = rt::trim(v.instrument_code) == code_powder;
  if (powder) nd::alloc_powder_numors(n, 0, 0, 0, v.powder_numors);
  else nd::alloc_sxtal_numors(n, 0, 0, 0, v.sxtal_numors);
  int32_t count = 0;
  bool failed = false;
  // The file name is appended directly, so the folder text has to end with its separator.
  const std::string dir(rt::trim(nd::instrument_folder));
  for (std::size_t e = 0; e < v.dir_numor_numbers.size(); ++e) {
    const int32_t k = v.dir_numor_numbers[e];
    if (k <= 0 || k < first || k > last) continue;
    // A list of powder records holds no single-crystal slot: the reader
    // refuses the first file before it would write one.
    nd::Numor_Sxtal_Type scratch;
    nd::Numor_Sxtal_Type& target = powder ? scratch : v.sxtal_numors(std::min(count + 1, n));
    load_sxtal_numor(dir + v.dir_numor_names[e], v.instrument_code, target);
    if (viewer_progress) viewer_progress(count + 1, n);
    if (nd::err_numor_data) {
      viewer_info(rt::trim(nd::err_numor_data_mess));
      failed = true;
      break;
    }
    ++count;
    // Names such as "7" and "007" read as the same number, so more files can match than the range
    // has slots; reading stops once the slots are full.
    if (count >= n) break;
  }
  if (!failed) v.numors_loaded = true;
  if (count >= 1) v.shown_numor = v.sxtal_numors(1).numor;
  v.loaded_numor_count = count;
  // The listing is used up by the read, even a failed one, so the directory must be listed again
  // before another range is read. The two refusals above leave it intact.
  v.dir_numor_names.clear();
  v.dir_numor_numbers.clear();
  v.dir_numor_count = 0;
  if (failed) {
    // The list may be shorter now: nothing reads outside it.
    if (v.current_numor > v.loaded_numor_count) v.current_numor = 0;
    return false;
  }
  // This resets current_frame to 1, so the strongest frame has to be stored after it.
  v.current_numor = find_loaded_numor(v.shown_numor);
  if (v.current_numor == 0) return true;
  find_strongest_frame(v.sxtal_numors(v.current_numor), v.strongest_frame, v.strongest_pixel);
  v.current_frame = v.strongest_frame;
  return true;
}

// The pointer refers to an element of sxtal_numors itself; fetch it again after a read, which
// allocates that list anew.
const nd::Numor_Sxtal_Type* shown_record() {
  const Frame_Viewer& v = frame_viewer;
  if (v.current_numor < 1 || v.current_numor > v.loaded_numor_count) return nullptr;
  return &v.sxtal_numors(v.current_numor);
}

float apply_intensity_scale(float v, int scale) {
  // Values below 1 become 0, so the logarithm never goes negative: 0.5 gives 0, as 1 does.
  if (scale == 1) return v >= 1.0f ? std::log(v) : 0.0f;
  if (scale == 2) return v > 0.0f ? std::sqrt(v) : 0.0f;
  return v;
}

// Sums the frames of the record on show into frame_image: all of them in projection mode,
// otherwise current_frame alone. The image is cleared first, so without a record it is left blank.
void build_frame_image() {
  Frame_Viewer& v = frame_viewer;
  v.frame_image.fill(0.0f);
  const nd::Numor_Sxtal_Type* r = shown_record();
  if (r == nullptr || v.npix < 1) return;
  const int f1 = v.projection_mode ? 1 : v.current_frame;
  const int f2 = v.projection_mode ? r->n_frames : v.current_frame;
  // Frames and pixels the record holds; a detector larger than its frames
  // leaves the rest at 0.
  const int npx = v.frame_image.rows(), npy = v.frame_image.cols();
  for (int f = std::max(f1, 1); f <= std::min(f2, r->counts.cols()); ++f)
    for (int j = 1; j <= npy; ++j)
      for (int i = 1; i <= npx; ++i) {
        // Counts are stored with i fastest: for 32 pixels along x, position (5, 3) reads pixel 2 *
        // 32 + 5 = 69.
        const long p = static_cast<long>(j - 1) * npx + i;
        if (p <= r->counts.rows()) v.frame_image(i, j) += r->counts(static_cast<int>(p), f);
      }
  // Scaling waits until the frames are added up, so a projection shows the logarithm or root of
  // the total, not a total of logarithms or roots.
  if (v.intensity_scale == 0) return;
  for (int j = 1; j <= npy; ++j)
    for (int i = 1; i <= npx; ++i) v.frame_image(i, j) = apply_intensity_scale(v.frame_image(i, j), v.intensity_scale);
}

std::string frame_map_title() {
  const Frame_Viewer& v = frame_viewer;
  if (v.projection_mode) return "2D contour plot of projection for all frames";
  const nd::Numor_Sxtal_Type* r = shown_record();
  return "2D contour plot, Numor: " + rt::fmt("(i7)", r ? r->numor : 0) + "  Frame: " + rt::fmt("(i3)", v.current_frame);
}

}  // namespace crv
