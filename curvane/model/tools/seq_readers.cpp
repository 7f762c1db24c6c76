/*
 * Reads the results of a sequential refinement and turns them into curves with one point per data
 * file. Each reader loads its file as lines, walks through them by index and sets ok at the very
 * end, so a result without ok may be partly filled and must not be used. A refusal shows a box
 * with the path and, where known, the line. For the results file, scan_seq_file first finds the
 * numbers of phases, parameters and backgrounds, from which read_seq_file sizes its curves. For
 * reflections and distances, a list reader supplies the labels, and the curve reader takes the
 * 1-based place of the chosen one.
 */
#include "curvane/model/tools/seq_readers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/macros.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace {

// The lines of a file (line feeds and carriage returns removed); none when
// it cannot be opened.
std::optional<std::vector<std::string>> file_lines(const std::string& path) {
  // An empty file that opens gives an empty list, not nullopt, so callers still have to check the
  // size before indexing.
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void refuse(const std::string& path, int line, std::string_view what) {
  std::string text(what);
  if (line > 0) text += " (line " + std::to_string(line) + ")";
  message_box(text, std::string(message_caption) + path, box_icon_exclamation);
}

void cannot_open(const std::string& path) { refuse(path, 0, "The file cannot be opened"); }

// The first two blank-separated words of a line.
std::pair<std::string, std::string> two_words(std::string_view line) {
  std::string a, b;
  // Tabs and commas separate words as well as blanks. The second word is empty when the line holds
  // just one, which scan_seq_file takes as its end mark.
  std::size_t i = line.find_first_not_of(" \t,");
  if (i == std::string_view::npos) return {a, b};
  std::size_t j = line.find_first_of(" \t,", i);
  a = std::string(line.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
  if (j == std::string_view::npos) return {a, b};
  i = line.find_first_not_of(" \t,", j);
  if (i == std::string_view::npos) return {a, b};
  j = line.find_first_of(" \t,", i);
  b = std::string(line.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
  return {a, b};
}

// Columns count from 1. A line too short gives empty text rather than an exception from substr,
// and the number read from it then fails in the caller.
std::string from_column(const std::string& line, std::size_t column) {
  return line.size() >= column ? line.substr(column - 1) : std::string();
}

// An integer, a label and two reals read in free format; none when the
// line does not hold them or a real is not finite.
struct Labelled {
  std::string label;
  float a = 0.0f, b = 0.0f;
};
std::optional<Labelled> labelled_line(const std::string& line) {
  // The index may stand against the label, as tessarun writes its
  // parameter lines ("     1Scale_ph1_pat1   0.3177E-02 ...").
  std::size_t i = line.find_first_not_of(" \t");
  // The index must start with a digit; a sign or a letter in its place makes the line unreadable
  // as a labelled line.
  if (i == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[i]))) return std::nullopt;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  // Once index and comma are passed, the rest is label and reals: "     1Scale_ph1_pat1
  // 0.3177E-02 ..." leaves "Scale_ph1_pat1" and 0.003177 for a.
  if (i < line.size() && line[i] == ',') ++i;
  Labelled v;
  std::string label = rt::ftext(64);
  const rt::InList items(&label, &v.a, &v.b);
  if (rt::list_read(line.substr(i), items) != 0 || !rt::all_finite(items)) return std::nullopt;
  v.label = std::string(rt::trim(rt::adjustl(label)));
  return v;
}

// The label of a parameter line, its index removed.
std::string parameter_label(const std::string& line) {
  const auto v = labelled_line(line);
  // The fallback to the second word lets a line whose numbers cannot be read still give a label,
  // so that a background line can be recognised and counted or skipped.
  return v ? v->label : two_words(line).second;
}

std::string without_colon(std::string label) {
  if (!label.empty() && label.back() == ':') label.pop_back();
  return label;
}

std::string phase_number(int i) { return std::to_string(i); }

// The abscissa of a series set to 1, 2, 3 ... when all its values are
// within 1.0e-4 of each other.
bool to_file_order(Seq_Curve& c) {
  // The iterators from minmax_element may not be dereferenced for an empty series, so it leaves
  // first.
  if (c.x.empty()) return false;
  const auto [lo, hi] = std::minmax_element(c.x.begin(), c.x.end());
  // Three points all at 300.0 become 1, 2, 3. A spread of 1.0e-4 or more keeps the values of the
  // file.
  if (std::fabs(*hi - *lo) >= 1.0e-4f) return false;
  for (std::size_t j = 0; j < c.x.size(); ++j) c.x[j] = static_cast<float>(j + 1);
  return true;
}

bool has_sigma(const Seq_Curve& c) {
  // One point with a deviation of at least 1.0e-4 is enough; smaller values count as no deviation.
  return std::any_of(c.sig.begin(), c.sig.end(), [](float s) { return s >= 1.0e-4f; });
}

// The number of data files after "Number of data files:" in line 2.
std::optional<int> number_of_data_files(const std::string& path, const std::vector<std::string>& lines) {
  // The text is looked for in the second line alone, where gather_seq_results writes it.
  if (lines.size() < 2 || lines[1].find("Number of data files:") == std::string::npos) {
    refuse(path, 2, "The line \"Number of data files:\" is missing");
    return std::nullopt;
  }
  int n = 0;
  if (rt::list_read(lines[1].substr(lines[1].find(':') + 1), rt::InList(&n)) != 0 || n < 0) {
    refuse(path, 2, "The number of data files cannot be read");
    return std::nullopt;
  }
  // Zero is announced here but still returned; series_lines then ends the reading without a second
  // box.
  if (n == 0) message_box("Number of data files = 0 !", "Curvane", box_icon_exclamation);
  return n;
}

// The lines of a gathered file with its number of data files (line 2);
// none after a box when it cannot be opened, lacks that number, names none
// or more than max_points.
std::optional<std::pair<std::vector<std::string>, int>> series_lines(const std::string& path, int max_points) {
  auto lines = file_lines(path);
  if (!lines) {
    cannot_open(path);
    return std::nullopt;
  }
  const auto npts = number_of_data_files(path, *lines);
  // The box for either case has already been shown by number_of_data_files.
  if (!npts || *npts == 0) return std::nullopt;
  if (*npts > max_points) {
    refuse(path, 2, "More data files than the " + std::to_string(max_points) + " points of a curve");
    return std::nullopt;
  }
  // The lines are moved into the pair, so the caller owns them and the local optional must not be
  // read afterwards.
  return std::make_pair(std::move(*lines), *npts);
}

}  // namespace

// ---------------------------------------------------------------- .seq

std::string rb_legend(int phase, int phases, std::string_view label) {
  // With a single phase, the label from the file is kept. With several, phase 2 becomes "RB_2
  // (%)", which tells the curves apart; from phase 100 on the label of the file is used again.
  if (phases <= 1 || phase >= 100) return std::string(rt::trim(rt::adjustl(label)));
  return "RB_" + phase_number(phase) + " (%)";
}

std::string rf_legend(int phase, int phases) {
  if (phases <= 1 || phase >= 100) return "RF (%):";
  return "RF_" + phase_number(phase) + " (%)";
}

Seq_Results scan_seq_file(const std::string& path) {
  Seq_Results r;
  const auto lines = file_lines(path);
  if (!lines) {
    cannot_open(path);
    return r;
  }
  int refinements = 0;
  // The first refinement block is enough to size the curves, since later blocks are expected to
  // list the same quantities.
  for (std::size_t i = 0; i < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    const auto [first, second] = two_words(line);
    // A blank line or a line of one word ends the scan without a refusal; whatever has been
    // counted up to there is used.
    if (second.empty()) break;
    const int n = static_cast<int>(i) + 1;
    if (first.starts_with("NUMPAR") || first.starts_with("NPHASE")) {
      int value = 0;
      // Both keywords have six letters, so their number starts at column 7.
      if (rt::list_read(from_column(line, 7), rt::InList(&value)) != 0 || value < 0) {
        refuse(path, n, "Invalid " + first.substr(0, 6) + " line !");
        return r;
      }
      (first.starts_with("NUMPAR") ? r.parameters : r.phases) = value;
    } else if (parameter_label(line).starts_with("Bck_")) {
      // read_seq_file subtracts this count when background curves are left out.
      ++r.backgrounds;
    } else if (first.starts_with("NEW_REFINEMENT")) {
      if (++refinements == 2) break;
    }
  }
  if (4 * r.phases + r.parameters + 1 < 1) {
    refuse(path, 0, "Unknown number of refined parameters !!");
    return r;
  }
  // Zero also remains when no NPHASE line was met before the scan ended.
  if (r.phases == 0) {
    refuse(path, 0, "Number of phase not defined !!");
    return r;
  }
  r.ok = true;
  return r;
}

Seq_Results read_seq_file(const std::string& path, bool skip_background, int max_points, int max_curves) {
  Seq_Results r = scan_seq_file(path);
  if (!r.ok) return r;
  // The scan has set ok to true. It is taken back here so that each early return below reports a
  // failure.
  r.ok = false;
  const auto lines = file_lines(path);
  if (!lines) {
    cannot_open(path);
    return r;
  }
  const int p = r.phases;
  // Curve 0 is the global chi-square, each phase has four curves and each parameter one. With 2
  // phases and 3 parameters that is 8 + 3 + 1 = 12 curves, or 11 when one of the parameters is a
  // skipped background.
  const int num_params = 4 * p + r.parameters + 1;
  const int num_curves = skip_background ? num_params - r.backgrounds : num_params;
  if (num_curves > max_curves) {
    refuse(path, 0, "The file holds " + std::to_string(num_curves) + " quantities, more than the " +
                        std::to_string(max_curves) + " curves free: nothing is loaded");
    return r;
  }
  r.curves.assign(static_cast<std::size_t>(num_curves), {});
  r.curves[0].legend = "GLOBAL_CHI_2";
  // Shared with add below: the PARVAL line of a block sets it, and every point added afterwards
  // takes it as its abscissa. PARVAL must therefore come before GLOBAL_CHI_2.
  float parval = 0.0f;
  // The four vectors of a curve grow together, so one index reaches the same point in each.
  const auto add = [&](int c, float y, float s) {
    Seq_Curve& curve = r.curves[static_cast<std::size_t>(c)];
    curve.x.push_back(parval);
    curve.y.push_back(y);
    curve.sig.push_back(s);
    curve.has_value.push_back(1);
  };
  std::size_t i = 0;
  // After a call, i is one past the line handed out and so equals its 1-based number, which is
  // what the boxes show. The pointer goes into lines and is null at the end of the file.
  const auto next = [&]() -> const std::string* { return i < lines->size() ? &(*lines)[i++] : nullptr; };
  while (const std::string* line = next()) {
    const int n = static_cast<int>(i);
    if (line->starts_with("NEW_REFINEMENT")) {
      if (++r.npts > max_points) {
        refuse(path, n, "The file holds more refinements than the " + std::to_string(max_points) +
                            " points of a curve: nothing is loaded");
        return r;
      }
      // The keyword fills 14 columns. The first block sets first_datafile and each later one
      // overwrites last_datafile, which a file with a single block leaves at its default.
      const std::string name(rt::trim(rt::adjustl(from_column(*line, 15))));
      (r.npts == 1 ? r.first_datafile : r.last_datafile) = name;
    } else if (line->starts_with("PARVAL")) {
      int number = 0;
      const rt::InList items(&number, &parval);
      if (rt::list_read(from_column(*line, 7), items) != 0 || !rt::all_finite(items)) {
        refuse(path, n, "Invalid PARVAL line !");
        return r;
      }
      r.file_numbers.push_back(number);
    } else if (line->starts_with("GLOBAL_CHI_2")) {
      float chi2 = 0.0f;
      const rt::InList items(&chi2);
      // Equal counts of PARVAL lines and refinements show that this block has given its abscissa.
      // Without the test, a point could take the value of the block before.
      if (r.npts == 0 || static_cast<int>(r.file_numbers.size()) != r.npts ||
          rt::list_read(from_column(*line, 13), items) != 0 || !rt::all_finite(items)) {
        refuse(path, n, r.npts == 0 || static_cast<int>(r.file_numbers.size()) != r.npts
                            ? "GLOBAL_CHI_2 line outside a refinement block !"
                            : "Invalid GLOBAL_CHI_2 line !");
        return r;
      }
      add(0, chi2, 0.0f);
      for (int ph = 1; ph <= p; ++ph) {
        // Phase ph fills curves 4*ph-3 to 4*ph, so phase 2 has curves 5 to 8. Its first line holds
        // two quantities without deviations, RB and RF; the other two lines hold a value and its
        // deviation each.
        for (int k = 0; k < 3; ++k) {
          const std::string* pl = next();
          const auto v = pl ? labelled_line(*pl) : std::nullopt;
          if (!v) {
            refuse(path, static_cast<int>(i), pl ? "Invalid phase line !" : "The file ends inside a phase block !");
            return r;
          }
          if (k == 0) {
            r.curves[static_cast<std::size_t>(4 * ph - 3)].legend = rb_legend(ph, p, v->label);
            r.curves[static_cast<std::size_t>(4 * ph - 2)].legend = rf_legend(ph, p);
            add(4 * ph - 3, v->a, 0.0f);
            add(4 * ph - 2, v->b, 0.0f);
          } else {
            // The phase number is appended because the same label comes back for each phase:
            // "Name:" in phase 2 becomes "Name_2".
            r.curves[static_cast<std::size_t>(4 * ph - 2 + k)].legend =
                without_colon(v->label) + "_" + phase_number(ph);
            add(4 * ph - 2 + k, v->a, v->b);
          }
        }
      }
      // Parameters follow the phases: with 2 phases they start at curve 9.
      int c = 4 * p + 1;
      for (int k = 0; k < r.parameters; ++k) {
        const std::string* pl = next();
        // A file that ends within the parameters is not refused; the curves not reached get no
        // point for this refinement.
        if (!pl) break;
        // A skipped background still uses up one of the r.parameters lines but no curve, so c
        // stays where it is. The test comes before the reading, so unreadable numbers on such a
        // line do no harm.
        if (skip_background && parameter_label(*pl).starts_with("Bck_")) continue;
        const auto v = labelled_line(*pl);
        // The room comes from the backgrounds of the first block. With 10 parameters and 4
        // backgrounds there are 6 curves; a later block with 3 backgrounds would need a seventh,
        // and is refused before the index leaves the vector.
        if (!v || c >= num_curves) {
          refuse(path, static_cast<int>(i), v ? "More parameters than the first block lists !"
                                              : "Invalid parameter line !");
          return r;
        }
        r.curves[static_cast<std::size_t>(c)].legend = v->label;
        add(c++, v->a, v->b);
      }
    }
  }
  // Starting from opposite extremes, a file without points gives an infinite difference and
  // file_order stays false.
  float lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
  for (const Seq_Curve& c : r.curves)
    for (float x : c.x) lo = std::min(lo, x), hi = std::max(hi, x);
  // The abscissas are left as read here, unlike in to_file_order; the flag alone tells that they
  // are all equal.
  r.file_order = std::fabs(lo - hi) < 1.0e-4f;
  r.ok = true;
  return r;
}

// ---------------------------------------------------------------- _tsxseq.hkl

Hkl_List read_tsxseq_hkl_list(const std::string& path, int max_refl) {
  Hkl_List list;
  const auto lines = file_lines(path);
  if (!lines) {
    cannot_open(path);
    return list;
  }
  if (lines->size() < 9) {
    refuse(path, static_cast<int>(lines->size()), "The file ends before its list of reflections");
    return list;
  }
  int nb_ref = 0;
  if (rt::list_read((*lines)[7], rt::InList(&nb_ref)) != 0 || nb_ref < 0) {
    refuse(path, 8, "The number of reflections cannot be read");
    return list;
  }
  if (nb_ref > max_refl) {
    refuse(path, 8, "The file lists " + std::to_string(nb_ref) + " reflections, more than the " +
                        std::to_string(max_refl) + " Curvane holds: nothing is loaded");
    return list;
  }
  std::size_t i = 8;
  int nvk = 0;
  const std::string& l9 = (*lines)[8];
  if (const auto at = l9.find("Number of propagation vectors:"); at != std::string::npos) {
    if (rt::list_read(l9.substr(l9.find(':') + 1), rt::InList(&nvk)) != 0 || nvk < 0) {
      refuse(path, 9, "The number of propagation vectors cannot be read");
      return list;
    }
    i = 9 + static_cast<std::size_t>(nvk);
    if (i > lines->size()) {
      refuse(path, static_cast<int>(lines->size()), "The file ends inside its propagation vectors");
      return list;
    }
  }
  list.vectors = nvk > 0;
  for (int r = 0; r < nb_ref; ++r, ++i) {
    // m stays 0 in a file without vectors, so its reflections get labels of three indices.
    int h = 0, k = 0, l = 0, m = 0;
    if (i >= lines->size() ||
        (nvk > 0 ? rt::read_formatted((*lines)[i], "(4i4)", rt::InList(&h, &k, &l, &m))
                 : rt::read_formatted((*lines)[i], "(3i4)", rt::InList(&h, &k, &l))) != 0) {
      refuse(path, static_cast<int>(i) + 1, "Invalid reflection line !");
      return list;
    }
    // The choice goes by m, not by the file: a reflection with m = 0 has a three-index label even
    // among propagation vectors.
    list.labels.push_back(m != 0 ? rt::fmt("(a1,4i4,a1)", "(", h, k, l, m, ")")
                                 : rt::fmt("(a1,3i4,a1)", "(", h, k, l, ")"));
  }
  list.ok = true;
  return list;
}

Seq_Series_Curve read_tsxseq_hkl_file(const std::string& path, int selected, std::string_view mode, int max_points) {
  Seq_Series_Curve out;
  const auto series = series_lines(path, max_points);
  if (!series) return out;
  const auto& [lines, npts] = *series;
  // The two header lines are passed. Each round of the loop then searches for the next "Pattern#",
  // which also skips the reflections left over from the block before.
  std::size_t i = 2;
  for (int j = 1; j <= npts; ++j) {
    while (i < lines.size() && lines[i].find("Pattern#") == std::string::npos) ++i;
    // The head line after "Pattern#" must exist too, hence i + 1.
    if (i + 1 >= lines.size()) {
      refuse(path, static_cast<int>(lines.size()), "The file ends before the block of data file " +
                                                        std::to_string(j));
      return out;
    }
    ++i;
    int nb = 0, unused = 0;
    float parameter = 0.0f;
    // The head gives the number of reflections, an integer that is not used, and the abscissa of
    // this point.
    const rt::InList head(&nb, &unused, &parameter);
    if (rt::list_read(lines[i], head) != 0 || !rt::all_finite(head)) {
      refuse(path, static_cast<int>(i) + 1, "Invalid head line of a data file's block");
      return out;
    }
    ++i;
    if (i < lines.size()) {
      const std::string& l = lines[i];
      if (l.find("Number of propagation vectors:") != std::string::npos) {
        int nvk = 0;
        if (rt::list_read(l.substr(l.find(':') + 1), rt::InList(&nvk)) != 0 || nvk < 0) {
          refuse(path, static_cast<int>(i) + 1, "The number of propagation vectors cannot be read");
          return out;
        }
        // One for the heading itself and one for each vector line, so that i stands on the first
        // reflection.
        i += 1 + static_cast<std::size_t>(nvk);
      }
    }
    // selected counts from 1, as the labels of the list do. Once i + selected is within the file,
    // the index i - 1 used after the step below is valid.
    if (selected < 1 || selected > nb || i + static_cast<std::size_t>(selected) > lines.size()) {
      refuse(path, static_cast<int>(std::min(i + selected, lines.size())),
             "The block of data file " + std::to_string(j) + " lacks reflection " + std::to_string(selected));
      return out;
    }
    i += static_cast<std::size_t>(selected);
    int h = 0, k = 0, l = 0, m = 0, n = 0;
    float intensity = 0.0f, sd = 0.0f, position = 0.0f, fwhm = 0.0f;
    const rt::InList items(&h, &k, &l, &m, &n, &intensity, &sd, &position, &fwhm);
    // The fields are read by column, not by blanks, so numbers that touch, such as "-10 -12-100",
    // are still told apart.
    if (rt::read_formatted(lines[i - 1], "(4i4,i5,2f15.3,2f13.4)", items) != 0 || !rt::all_finite(items)) {
      refuse(path, static_cast<int>(i), "Invalid reflection line !");
      return out;
    }
    // Overwritten in each round, so the value of the last data file remains.
    out.m = m;
    out.curve.x.push_back(parameter);
    // A mode other than "position" and "fwhm" gives the intensity. The deviation is taken over for
    // "intensity" alone, since the one on the line belongs to it.
    out.curve.y.push_back(mode == "position" ? position : mode == "fwhm" ? fwhm : intensity);
    out.curve.sig.push_back(mode == "intensity" ? sd : 0.0f);
    out.curve.has_value.push_back(1);
  }
  // This needs the complete curve, since it compares all abscissas before replacing them.
  out.file_order = to_file_order(out.curve);
  out.sigma = has_sigma(out.curve);
  out.ok = true;
  return out;
}

// ---------------------------------------------------------------- _seq.dis

std::string distance_label(std::string_view atom1, std::string_view atom2, int t1, int t2, int t3) {
  // Names are fitted to four characters, which lines up the dashes in a list. Translations are
  // shown as digits around 5: "Fe1" and "O2" with 0, 1, -1 give "(Fe1  - O2_564)".
  const auto four = [](std::string_view a) { return rt::ftext(4, rt::trim(rt::adjustl(a))); };
  // The clamp keeps the result a single digit: translations below -5 show as 0 and those above 4
  // as 9.
  const auto digit = [](int t) { return std::string(1, static_cast<char>('0' + std::clamp(t + 5, 0, 9))); };
  return "(" + four(atom1) + " - " + std::string(rt::trim(four(atom2))) + "_" + digit(t1) + digit(t2) + digit(t3) +
         ")";
}

Dist_List read_seq_dist_list(const std::string& path) {
  Dist_List list;
  const auto lines = file_lines(path);
  if (!lines) {
    cannot_open(path);
    return list;
  }
  int listings = 0;
  bool in_table = false;
  for (std::size_t i = 0; i < lines->size(); ++i) {
    const std::string& line = (*lines)[i];
    const std::string left = rt::adjustl(line);
    // The second listing belongs to the next data file. Stopping there keeps each distance in the
    // list once.
    if (line.find("PROGRAM VALSUM") != std::string::npos && ++listings == 2) break;
    if (left.starts_with("Distances less than")) {
      in_table = true;
      list.table_sizes.push_back(0);
      ++i;  // the line after the head
      continue;
    }
    if (!in_table) continue;
    if (left.starts_with("----------") || left.starts_with("#")) {
      in_table = false;
      continue;
    }
    // Distance lines carry the atom pair in parentheses; other lines of the table are passed over.
    if (line.find('(') == std::string::npos) continue;
    // At 1000 labels the list ends early and still counts as read.
    if (list.labels.size() >= 1000) break;
    int t[3] = {0, 0, 0};
    const std::size_t cols[3] = {48, 53, 58};
    for (int c = 0; c < 3; ++c) {
      // The columns count from 1 and each translation takes two. A line that ends before one gives
      // a blank field, which is refused.
      const std::string field = line.size() >= cols[c] ? line.substr(cols[c] - 1, 2) : std::string();
      if (rt::trim(field).empty() || rt::list_read(field, rt::InList(&t[c])) != 0) {
        refuse(path, static_cast<int>(i) + 1, "Invalid translation of a distance line !");
        return list;
      }
    }
    const auto cols_text = [&](std::size_t a, std::size_t b) {
      return line.size() >= a ? line.substr(a - 1, b - a + 1) : std::string();
    };
    list.labels.push_back(distance_label(cols_text(17, 21), cols_text(25, 29), t[0], t[1], t[2]));
    // A table has been opened whenever this is reached, so back() exists, and the sizes add up to
    // the number of labels.
    ++list.table_sizes.back();
  }
  list.ok = true;
  return list;
}

Seq_Series_Curve read_seq_dis_file(const std::string& path, int selected, int max_points) {
  Seq_Series_Curve out;
  const auto series = series_lines(path, max_points);
  if (!series) return out;
  const auto& [lines, npts] = *series;
  // The listings: each starts at a "PROGRAM VALSUM" line.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("PROGRAM VALSUM") != std::string::npos) starts.push_back(i);
  // Listings beyond npts are tolerated; the loop below does not visit them.
  if (static_cast<int>(starts.size()) < npts) {
    refuse(path, static_cast<int>(lines.size()), "The file ends before the listing of data file " +
                                                      std::to_string(starts.size() + 1));
    return out;
  }
  for (int j = 1; j <= npts; ++j) {
    const std::size_t from = starts[static_cast<std::size_t>(j - 1)];
    // A listing runs up to the start of the next one, and the last one to the end of the file, so
    // the search cannot stray into another data file.
    const std::size_t to = j < static_cast<int>(starts.size()) ? starts[static_cast<std::size_t>(j)] : lines.size();
    // The distances are counted through the tables of the listing, as the
    // list numbers them.
    int count = 0;
    bool in_table = false, found = false;
    Value_Esd value;
    for (std::size_t i = from + 1; i < to && !found; ++i) {
      const std::string& line = lines[i];
      const std::string left = rt::adjustl(line);
      if (left.starts_with("Distances less than")) {
        in_table = true;
        ++i;
        continue;
      }
      if (!in_table) continue;
      if (left.starts_with("==========")) {
        in_table = false;
        continue;
      }
      // Indices 15 and 29 are columns 16 and 30, the parentheses around the atom pair. The size
      // test must come first, as it makes both indices valid.
      if (line.size() < 30 || line[15] != '(' || line[29] != ')') continue;
      // The count goes on across the tables of one listing and starts again for the next data
      // file.
      if (++count != selected) continue;
      // The value is taken from columns 32 to 46; a line that ends before them gives empty text.
      const auto v = get_value_esd(rt::trim(rt::adjustl(line.size() >= 32 ? line.substr(31, 15) : std::string())));
      if (!v || !std::isfinite(v->value) || !std::isfinite(v->esd)) {
        refuse(path, static_cast<int>(i) + 1, "Invalid distance value !");
        return out;
      }
      value = *v;
      found = true;
    }
    // The abscissa is the place of the data file in the summary, 1, 2, 3 and so on, not a
    // parameter value.
    out.curve.x.push_back(static_cast<float>(j));
    out.curve.y.push_back(found ? value.value : 0.0f);
    out.curve.sig.push_back(found ? value.esd : 0.0f);
    // A distance absent from one listing still adds a point, with zeros and has_value 0. The
    // points thus stay in step with the data files, and the zero must not be taken for a measured
    // distance.
    out.curve.has_value.push_back(found ? 1 : 0);
  }
  out.file_order = npts == 1;
  out.sigma = has_sigma(out.curve);
  out.ok = true;
  return out;
}

}  // namespace curvane
