// The smoothing commands of the Calculations menu with dialog 140: the
// first profile smoothed in place or into a new "SMOO" profile, or every
// eligible profile in place; Fourier filtering into a new profile may
// write curvix.eff with the ratios of raw to smoothed intensities.
#include <string>

#include "curvix/screens/calc/calc_dialogs.h"
#include "curvix/screens/calc/calculations.h"
#include "curvix/model/state/modes.h"
#include "curvix/model/state/plot_limits.h"
#include "library/profile_fit/smoothing_filters.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

namespace ci = calc_ids;
using klvr_message_windows::error_box;

enum class Filter { polynomial, fourier };

struct Smoothing_Choice {
  bool all = false;          // every eligible profile
  bool new_profile = true;   // with the first profile: into a new one
  bool efficiency = false;   // Fourier: write curvix.eff
  int window = 5;
};

rt::View1<float> y_of(int k) {
  Diffraction_Pattern& p = profiles(k);
  return rt::View1<float>(p.y.size() > 0 ? &p.y(1) : nullptr, std::min(p.npts, p.y.size()));
}

// Dialog 140; false when cancelled.
bool ask(Filter f, Smoothing_Choice& c) {
  gui::dialog_load(dialog_140);
  gui::dialog_put_string(ci::window_label,
                         f == Filter::polynomial ? "Select order polynomial" : "No. points for Fourier window");
  const bool single = rt::trim(graphmode) == "single";
  gui::dialog_enable(ci::first_profile, !single);
  gui::dialog_enable(ci::all_profiles, !single);
  if (f == Filter::polynomial) gui::dialog_enable(ci::window_points, false);
  gui::dialog_show_own_loop();
  bool ok = false;
  for (;;) {
    const gui::Message m = gui::wait_message();
    if (m.type == gui::msg_expose && m.dialog == 0 && main_window.bitmap != 0)
      gui::bitmap_put(main_window.bitmap, main_window.pane, 0, 0);
    if (m.dialog != ci::smoothing_dialog) continue;
    if (m.type == gui::msg_field_changed && (m.value1 == ci::first_profile || m.value1 == ci::all_profiles))
      gui::dialog_enable(ci::new_profile, gui::dialog_get_radio(ci::first_profile) == 1);
    if (m.type != gui::msg_push_button) continue;
    if (m.value1 == gui::dialog_cancel) break;
    if (m.value1 == gui::dialog_ok) {
      c.all = gui::dialog_get_radio(ci::first_profile) == 2;
      c.new_profile = gui::dialog_get_check(ci::new_profile) == 1;
      c.efficiency = gui::dialog_get_check(ci::efficiency_file) == 1;
      c.window = gui::dialog_get_integer(ci::window_points);
      ok = true;
      break;
    }
  }
  gui::dialog_unload(ci::smoothing_dialog);
  return ok;
}

// The smoothed profile keeps no variances: its neighbouring values are no
// longer independent, and it is exported without standard deviations.
void smooth(Filter f, int k, float pts) {
  if (f == Filter::polynomial)
    klvr_profile_fit::SavGol5_Smooth(y_of(k));
  else
    klvr_profile_fit::Fourier_Smooth(y_of(k), y_of(k).size(), pts);
  release_variance(profiles(k));
}

// The efficiency file of raw over smoothed intensities of profile 1.
void write_ratios(int smoothed) {
  const int n = std::min(y_of(1).size(), y_of(smoothed).size());
  rt::Array1<float> shift(n, 0.0f), ratio(n, 1.0f);
  for (int i = 1; i <= n; ++i) {
    const float s = profiles(smoothed).y(i);
    if (s > 0.0f) ratio(i) = profiles(1).y(i) / s;
  }
  if (!write_efficiency_file(n, shift, ratio)) error_box("ERROR writing the file curvix.eff");
}

void run(Filter f) {
  Smoothing_Choice c;
  if (!ask(f, c)) return;
  float pts = 5.0f;
  if (f == Filter::fourier) {
    if (c.window < 1 || c.window > 250) {
      error_box("Incorrect value of parameter ");
      return;
    }
    pts = static_cast<float>(c.window);
  }
  auto eligible = [f](int k) {
    const std::string_view t = profiles_info(k).prof_type.trimmed();
    return f == Filter::polynomial ? t != "PRF" && t != "MONO" : t == "DATA" || t == "SMOO";
  };
  if (nperfiles < 1) return;
  if (c.all) {
    for (int i = 1; i <= nperfiles; ++i) {
      if (eligible(i)) {
        smooth(f, i, pts);
        continue;
      }
      error_box("Profile " + std::string(profiles_info(i).filename.trimmed()) + "\r" +
                (f == Filter::polynomial ? "is of PRF type. It will be ignored" : "is not of DATA type. It will be ignored"));
    }
    return;
  }
  if (!eligible(1)) {
    error_box("Operation not permitted over this profile type");
    return;
  }
  if (!c.new_profile) {
    smooth(f, 1, pts);
    return;
  }
  const int r = append_profile_copy(1);
  if (r == 0) {
    error_box(full_table_message);
    return;
  }
  smooth(f, r, pts);
  profiles_info(r).prof_type = "SMOO";
  profiles(r).title = "Smoothing Fourier of " + profiles_info(1).filename.str();
  profiles_info(r).filename = "<smoothing>";
  if (f == Filter::fourier && c.efficiency) write_ratios(r);
}

}  // namespace

void Smoothing_Polynomial() { run(Filter::polynomial); }
void Smoothing_Fourier() { run(Filter::fourier); }

}  // namespace crv
