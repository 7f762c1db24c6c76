// The readers of a sequential run's results: the results file (.seq, one
// curve per refined quantity, one point per refinement), the gathered
// reflection lists (_tsxseq.hkl: the list of reflections, then one
// reflection's intensity, position or width over the series) and the
// gathered distance lists (_seq.dis: the labels of the first listing, then
// one distance over the series). A malformed or truncated file gives a box
// naming the file and the line, and nothing (ok false).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

// One curve of a series: a point per data file; a point without value
// (a listing lacking the distance) has has_value false.
struct Seq_Curve {
  std::string legend;
  std::vector<float> x, y, sig;
  std::vector<char> has_value;
};

// ---------------------------------------------------------------- .seq

struct Seq_Results {
  bool ok = false;
  int phases = 0, parameters = 0, backgrounds = 0, npts = 0;
  std::vector<Seq_Curve> curves;
  std::vector<int> file_numbers;
  bool file_order = false;  // every refinement has the same external parameter
  std::string first_datafile, last_datafile;
};
// The header scan: numbers of parameters, phases and background lines of
// the first block; ok false after a box on a malformed NUMPAR or NPHASE
// line, an unopenable file, or a file without parameters or phases.
Seq_Results scan_seq_file(const std::string& path);
// The whole reading; skip_background drops the "Bck_" parameters. More
// refinements than max_points or quantities than max_curves: refused.
Seq_Results read_seq_file(const std::string& path, bool skip_background, int max_points, int max_curves);
// The legends of the R-factor curves of phase i (numbered form for a file
// of several phases, the file's own label and "RF (%):" for one phase).
std::string rb_legend(int phase, int phases, std::string_view label);
std::string rf_legend(int phase, int phases);

// ---------------------------------------------------------------- _tsxseq.hkl

// The reflection labels "(   h   k   l)" or "(   h   k   l   m)".
struct Hkl_List {
  bool ok = false;
  std::vector<std::string> labels;
  bool vectors = false;
};
Hkl_List read_tsxseq_hkl_list(const std::string& path, int max_refl);
// The quantity ("intensity", "position", "fwhm") of reflection selected
// (1-based) in every data file's block; the abscissa the external parameter,
// or 1, 2, 3 ... when all are equal (file_order).
struct Seq_Series_Curve {
  bool ok = false, file_order = false, sigma = false;
  int m = 0;  // the propagation-vector index of the last line read
  Seq_Curve curve;
};
Seq_Series_Curve read_tsxseq_hkl_file(const std::string& path, int selected, std::string_view mode, int max_points);

// ---------------------------------------------------------------- _seq.dis

// The label of a distance: "(" atom1 " - " atom2 "_" t1+5 t2+5 t3+5 ")".
std::string distance_label(std::string_view atom1, std::string_view atom2, int t1, int t2, int t3);
struct Dist_List {
  bool ok = false;
  std::vector<std::string> labels;  // through all tables of the first listing
  std::vector<int> table_sizes;
};
Dist_List read_seq_dist_list(const std::string& path);
// The distance selected (numbered through the tables as the list is) for
// every data file, plotted at X = j; a listing lacking it gives a point
// without value.
Seq_Series_Curve read_seq_dis_file(const std::string& path, int selected, int max_points);

}  // namespace curvane
