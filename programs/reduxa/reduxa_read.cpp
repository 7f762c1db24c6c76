// The reflection file in its ten layouts (input codes 0 to 9).
#include <cmath>
#include <string>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "programs/reduxa/reduxa.h"

namespace reduxa {

namespace {

using klvr_math_general::zbelongv;

// The next line into the reader's buffer, padded as a formatted read pads a
// short record; false at the end of the file.
int line_no = 0;  // of the reflection file

bool next_line(std::string& line) {
  std::string raw;
  if (rt::read_record(unit_hkl, raw) != 0) return false;
  ++line_no;
  rt::assign(last_line, raw);
  line = raw;
  if (line.size() < 160) line.resize(160, ' ');
  return true;
}

// A record that its layout cannot read: the run stops, naming the line.
[[noreturn]] void unreadable() {
  screen(" => Unreadable record at line " + std::to_string(line_no) + " of file " + trimmed(settings.hkl_file) + ": " +
         trimmed(last_line));
  stop_run();
}

Vec3f rounded(const Vec3f& h) { return Vec3f(std::round(h(1)), std::round(h(2)), std::round(h(3))); }

Vec3f transformed(const Vec3f& h) { return klvr_math_3d::mat3_vec(settings.trans, h); }

void removal_message(const Vec3f& h) {
  screen(rt::fmt("(a,3f8.3)", " => Removed reflection (non-integer): ", h(1), h(2), h(3)));
}

float two_theta_of(const Vec3f& h) {
  return 2.0f * klvr_math_general::asind_sp(settings.wavelength * klvr_reflections_utilities::hs_r(h, settings.cell));
}

// Indices, angle 1 and floors of one record; false when it is dropped.
bool complete(Observation_Type& o) {
  const int code = settings.input_code;
  const bool integer_layout = code == 0 || code == 3 || code == 4 || code == 7;
  if (integer_layout) {
    if (code == 7 && settings.kvec_given) {
      if (o.knum >= 1 && o.knum <= int(tof_kvectors.size())) {
        const Vec3f& k = tof_kvectors[o.knum - 1];
        o.h = Vec3f(o.h(1) + k(1), o.h(2) + k(2), o.h(3) + k(3));
      }
      settings.real_indices = true;
    }
    if (settings.trans_given) o.h = transformed(o.h);
  } else if (zbelongv(o.h)) {
    o.h = settings.trans_given ? transformed(o.h) : rounded(o.h);
  } else if (settings.kvec_given && code != 8) {
    if (settings.trans_given) o.h = transformed(o.h);
    settings.real_indices = true;
  } else if (!settings.trans_given) {
    removal_message(o.h);
    return false;
  } else {
    o.h = transformed(o.h);
    if (code == 1 && !zbelongv(o.h)) {
      removal_message(o.h);
      return false;
    }
  }
  if (code == 0 || code == 1 || code == 2 || code == 8) {
    o.angles[0] = two_theta_of(o.h);
  } else if (code == 7) {
    o.angles[0] = klvr_reflections_utilities::hs_r(o.h, settings.cell);
  } else if (settings.cell_given && settings.wave_given) {
    o.angles[0] = two_theta_of(o.h);
  }
  if (code == 0 || code == 1 || code == 7) {
    if (o.intensity < 0.0001f) o.intensity = 0.0001f;
    if (o.sigma < 0.00001f) o.sigma = std::sqrt(o.intensity);
  }
  if (o.intensity <= 0.0f) o.intensity = 0.001f;
  if (o.sigma <= 0.0f) o.sigma = 0.004f;
  return true;
}

void keep(Observation_Type& o) {
  // A value beyond single precision (an overflow or "Inf" read as
  // Infinity) or NaN stops the run at its line: it would reach the
  // intensity file as a field of stars, or divide by zero in the merge.
  const rt::InList values(&o.h(1), &o.h(2), &o.h(3), &o.intensity, &o.sigma, &o.angles[0], &o.angles[1],
                          &o.angles[2], &o.angles[3], &o.cod, &o.lambda, &o.two_theta, &o.absorption, &o.mean_path);
  if (!rt::all_finite(values)) unreadable();
  // An intensity or sigma (scaled as the merge scales it) that the fields
  // of the outputs cannot hold stops the run at its line too: 1e38 merged
  // with its equivalent reached the listing and the intensity file as
  // stars. The fields hold 7 digits before the point (f10.2 in the reject
  // file), those of input code 8 (f10.6) 3.
  const bool narrow = settings.input_code == 8;
  const float bound = narrow ? 1000.0f : 1.0e7f;
  const float scale = settings.scale_given ? std::fabs(settings.scale) : 1.0f;
  if (!(std::fabs(o.intensity) * scale < bound && std::fabs(o.sigma) * scale < bound)) {
    screen(" => The intensity or sigma at line " + std::to_string(line_no) + " of file " + trimmed(settings.hkl_file) +
           (settings.scale_given ? ", times the scale factor," : "") + " is " + (narrow ? "1000" : "1.0E+07") +
           " or more: no field of the output files holds it: " + trimmed(last_line));
    stop_run();
  }
  // The four angles are written as they were read, in f8.2 fields of the
  // intensity and reject files.
  for (const float angle : o.angles)
    if (!rt::fixed_field_holds(angle, 8, 2)) {
      screen(" => An angle at line " + std::to_string(line_no) + " of file " + trimmed(settings.hkl_file) +
             " lies outside -9999.99 to 99999.99: no field of the output files holds it: " + trimmed(last_line));
      stop_run();
    }
  // The indices are written in i4 fields of the intensity file, with the
  // sign an equivalent gives them: -999 to 999.
  for (int c = 1; c <= 3; ++c)
    if (!(std::fabs(o.h(c)) < 999.5f)) {
      screen(" => An index at line " + std::to_string(line_no) + " of file " + trimmed(settings.hkl_file) +
             " lies outside -999 to 999: no field of the output files holds it: " + trimmed(last_line));
      stop_run();
    }
  if (complete(o)) obs.push_back(o);
}

// Copies a line of the Laue file to <code>.int as a 132-character line.
void copy_to_int(std::string_view line) {
  put(unit_int, rt::ftext(132, rt::sub(line, 1, int(std::min<std::size_t>(line.size(), 132)))));
}

void read_laue_file() {
  std::string line;
  for (;;) {
    if (!next_line(line)) return;
    copy_to_int(line);
    if (line[0] == '(') {
      rt::assign(tof_format, trimmed(line));
      break;
    }
  }
  if (!next_line(line)) return;
  copy_to_int(line);
  if (settings.kvec_given) {
    if (!next_line(line)) return;
    copy_to_int(line);
    int32_t nk = 0;
    if (rt::list_read(line, rt::InList(&nk)) != 0 || nk < 0) {
      screen(" => Error reading the number of propagation vectors in file " + trimmed(settings.hkl_file));
      stop_run();
    }
    if (nk > klvr_kvector_group::max_star_arms) {
      screen(rt::fmt("(a,i6,a,i3,a)", " => The file holds", nk, " propagation vectors: at most",
                     klvr_kvector_group::max_star_arms, " are allowed"));
      stop_run();
    }
    for (int i = 0; i < nk; ++i) {
      if (!next_line(line)) return;
      copy_to_int(line);
      int32_t num = 0;
      float k1 = 0, k2 = 0, k3 = 0;
      if (rt::list_read(line, rt::InList(&num, &k1, &k2, &k3)) != 0) {
        screen(" => Error reading a propagation vector in file " + trimmed(settings.hkl_file));
        stop_run();
      }
      tof_kvectors.emplace_back(k1, k2, k3);
    }
  }
  const std::string fmt = trimmed(tof_format);
  while (next_line(line)) {
    if (line[0] == '#' || line[0] == '!') {
      copy_to_int(line);
      continue;
    }
    Observation_Type o;
    int32_t h = 0, k = 0, l = 0;
    rt::InList items(&h, &k, &l);
    if (settings.kvec_given) items.add(&o.knum);
    items.add(&o.intensity)
        .add(&o.sigma)
        .add(&o.cod)
        .add(&o.lambda)
        .add(&o.two_theta)
        .add(&o.absorption)
        .add(&o.mean_path);
    if (rt::read_formatted(line, fmt, items) != 0) unreadable();
    if (h == 0 && k == 0 && l == 0 && (!settings.kvec_given || o.knum == 0)) return;
    o.h = Vec3f(float(h), float(k), float(l));
    keep(o);
  }
}

}  // namespace

void read_observations() {
  const int code = settings.input_code;
  const bool needs_cell = code == 0 || code == 1 || code == 2 || code == 7 || code == 8;
  const bool needs_wave = code == 0 || code == 1 || code == 2 || code == 8;
  if (needs_cell && !settings.cell_given) {
    rt::list_write(6, rt::OutList(" => UNIT CELL not GIVEN! Modify your input file."));
    stop_run();
  }
  if (needs_wave && !settings.wave_given) {
    rt::list_write(6, rt::OutList(" => WAVELENGTH not GIVEN! Modify your input file."));
    stop_run();
  }
  std::string line;
  switch (code) {
    case 0:
      while (next_line(line)) {
        Observation_Type o;
        int32_t h = 0, k = 0, l = 0;
        if (rt::read_formatted(line, "(3i4,2f8.2)", rt::InList(&h, &k, &l, &o.intensity, &o.sigma)) != 0) unreadable();
        if (h == 0 && k == 0 && l == 0) break;
        o.h = Vec3f(float(h), float(k), float(l));
        keep(o);
      }
      break;
    case 1:
      // Free format: a record may run over several lines; each starts on a new one.
      while (next_line(line)) {
        std::vector<std::string> records{trimmed(last_line)};
        Observation_Type o;
        rt::InList items(&o.h(1), &o.h(2), &o.h(3), &o.intensity, &o.sigma);
        int rc = rt::list_read(records, items);
        while (rc == rt::iostat_end && next_line(line)) {
          records.push_back(trimmed(last_line));
          rc = rt::list_read(records, items);
        }
        if (rc == rt::iostat_end) break;
        if (rc != 0) unreadable();
        keep(o);
      }
      break;
    case 2:
      while (next_line(line)) {
        Observation_Type o;
        if (rt::read_formatted(line, "(i6,3f7.3,2f10.2,3f8.2)",
                               rt::InList(&o.numor, &o.h(1), &o.h(2), &o.h(3), &o.intensity, &o.sigma, &o.angles[1],
                                          &o.angles[2], &o.angles[3])) != 0)
          unreadable();
        std::string ignored;
        rt::read_record(unit_hkl, ignored);
        keep(o);
      }
      break;
    case 3: {
      std::string format;
      if (!next_line(line) || !next_line(format)) break;
      format = trimmed(rt::sub(format, 1, 132));
      if (!next_line(line)) break;
      float wl = 0.0f;
      if (rt::list_read(line, rt::InList(&wl)) != 0) {
        screen(" => Error reading the wavelength on line 3 of file " + trimmed(settings.hkl_file));
        stop_run();
      }
      if (!wavelength_listed(wl)) {
        screen(" => The wavelength on line 3 of file " + trimmed(settings.hkl_file) +
               " lies outside 0 to 999.99999 A: the head of the intensity file cannot hold it");
        stop_run();
      }
      settings.wavelength = wl;
      while (next_line(line)) {
        Observation_Type o;
        int32_t h = 0, k = 0, l = 0, ignored = 0;
        if (rt::read_formatted(line, format,
                               rt::InList(&h, &k, &l, &o.intensity, &o.sigma, &ignored, &o.angles[0], &o.angles[1],
                                          &o.angles[2], &o.angles[3])) != 0)
          unreadable();
        o.h = Vec3f(float(h), float(k), float(l));
        keep(o);
      }
      break;
    }
    case 4:
      while (next_line(line)) {
        Observation_Type o;
        int32_t h = 0, k = 0, l = 0;
        if (rt::read_formatted(line, "(i6,3i4,2f10.2,4f8.2)",
                               rt::InList(&o.numor, &h, &k, &l, &o.intensity, &o.sigma, &o.angles[0], &o.angles[1],
                                          &o.angles[2], &o.angles[3])) != 0)
          unreadable();
        if (o.numor == 0) break;
        o.h = Vec3f(float(h), float(k), float(l));
        keep(o);
      }
      break;
    case 5: {
      // The first line decides the layout; the file is then read from its start.
      if (!next_line(line)) break;
      const char* fmt = line[24] != ' ' ? "(i6,3f7.3,2f10.2,4f8.2)" : "(i6,3f6.2,f8.0,f4.0,4f8.2)";
      rt::rewind_unit(unit_hkl);
      line_no = 0;
      while (next_line(line)) {
        Observation_Type o;
        if (rt::read_formatted(line, fmt,
                               rt::InList(&o.numor, &o.h(1), &o.h(2), &o.h(3), &o.intensity, &o.sigma, &o.angles[0],
                                          &o.angles[1], &o.angles[2], &o.angles[3])) != 0)
          unreadable();
        keep(o);
      }
      break;
    }
    case 6:
    case 9:
      while (next_line(line)) {
        Observation_Type o;
        if (rt::read_formatted(line, code == 6 ? "(i4,3f6.2,2f10.2,4f8.2)" : "(i6,3f10.4,2f10.2,4f8.2)",
                               rt::InList(&o.numor, &o.h(1), &o.h(2), &o.h(3), &o.intensity, &o.sigma, &o.angles[0],
                                          &o.angles[1], &o.angles[2], &o.angles[3])) != 0)
          unreadable();
        keep(o);
      }
      break;
    case 7: read_laue_file(); break;
    case 8:
      while (next_line(line)) {
        Observation_Type o;
        if (rt::read_formatted(line, "(i8,6f8.3,2f10.2)",
                               rt::InList(&o.numor, &o.h(1), &o.h(2), &o.h(3), &o.angles[3], &o.angles[1], &o.angles[2],
                                          &o.intensity, &o.sigma)) != 0)
          unreadable();
        keep(o);
      }
      break;
    default: break;
  }
}

}  // namespace reduxa
