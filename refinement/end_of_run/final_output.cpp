// The end-of-run driver: every output of a finished run, in its order and
// under the control-file codes that ask for it.
#include <cmath>
#include <functional>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/cycle_results/cycle_results.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/run_hooks.h"
#include "refinement/structure_factors/generalised_form_factors.h"

namespace tessaro {
namespace {

// Leaves its note only while the listing is connected, so a missing entry neither stops the run
// nor writes to an unopened unit.
void not_built(const char* name) {
  if (rt::unit_connected(7)) rt::write_record(7, std::string(" => Output not built yet: ") + name);
}

// Calls the entry when it is filled; otherwise notes in the listing that
// the output is not built yet.
template <class F, class... A>
void call(const std::function<F>& f, const char* name, A... a) {
  // The arguments arrive as copies, so a writer that has to change a caller's variable needs
  // std::ref at the call. The name is only text for the note and plays no part in choosing the
  // entry.
  if (f) {
    f(a...);
  } else {
    not_built(name);
  }
}

bool in_use(int u) { return run_dimensions.w_pat(u) != 0; }
// Job = 2, 3 or -2 gives true and 0 or 1 gives false. Job = 4 is left out by its signed value, so
// -4 still counts as simulated.
bool simulated(int u) {
  const int job = pattern_control.job(u);
  return std::abs(job) > 1 && job != 4;
}
bool integrated(int u) { return control_file_head.int_flag(u); }
int npts_of(int u) { return pattern_input.npts(u); }

std::string number_text(int n) { return std::to_string(n); }
std::string code_text() { return std::string(rt::trim(run_identity.file_code)); }

// The catalogue open of option nopf; a failure ends the run with its message.
void open_or_stop(int nopf, int pattern, int phase) {
  // The flag is shared state, so it is cleared first; a failure left over from an earlier
  // operation would otherwise end the run after a good open.
  io_error = false;
  open_run_file(nopf, pattern, phase);
  if (io_error) stop_warning_box(rt::trim(io_error_message), 1);
}

// Next non-comment line of the control file (unit 1) holding the printer
// plot scales; a failing read keeps the values.
void read_printer_plot_scales(int& iscale, int& idif) {
  // The loop passes over lines starting with '!' and ends at the first other line, an empty one
  // included, or at a read failure.
  std::string line = rt::ftext(80);
  int status;
  do {
    status = rt::read_record(1, line);
  } while (status == 0 && !line.empty() && line[0] == '!');
  if (status != 0) return;
  // The line is read into copies, and both scales are taken over together only when the whole read
  // succeeds. A line with one good and one bad number therefore changes neither.
  int a = iscale, b = idif;
  if (rt::list_read(std::string_view(line), rt::InList(&a, &b)) == 0) {
    iscale = a;
    idif = b;
  }
}

// The final Chi2 rule of the control-file rewrite: 1.2 x reference > final
// keeps the file; its failure (a NaN included) sends the values to .new.
bool chi2_guard_fires(bool all_least_squares) {
  // The guard applies only to |Cry| below 2 with every pattern in use a least-squares one. Pcr = 2
  // already sends the values to the new file, so there is nothing left to divert.
  if (std::abs(run_control.cry) >= 2 || !all_least_squares || run_control.pcr == 2) return false;
  if (screen_state.run_mode == 1) return false;
  const float reference = control_file_head.initial_chi2;
  const float final_chi2 = control_file_head.global_chi2;
  // With a reference of 2.0 the limit is about 2.4: a final 2.3 returns false and 2.5 returns
  // true. The negated comparison matters, because a NaN makes the inner test false and so fires
  // the guard, which a plain "final >= limit" would not do.
  return !(1.2f * reference > final_chi2);
}

// Viewer and drawing files of the phases (first pattern of pass 3).
void structure_files_of_phases() {
  const int nph = run_control.nph;
  for (int p = 1; p <= nph; ++p) {
    // Atoms of all phases lie in one sequence; those of phase p begin at offset + 1.
    const int offset = atoms_before(p);
    // Each phase has its own unit, left open through the loop so that a later magnetic phase can
    // add its block to the file of an earlier one.
    const int unit = 130 + p;
    const int jvi = phase_control.jvi(p);
    const int jbt = std::abs(phase_control.jbt(p));
    // Jvi is decided first: 1 or 2 gives the drawing file for any phase type, and every other
    // value, 0 included, leads to the viewer file unless |Jbt| is 2 or 3.
    if (jvi == 1 || jvi == 2) {
      call(end_of_run_writers.write_drawing_file, "write_drawing_file", p);
    } else if (jbt != 2 && jbt != 3) {
      int mode = 0;
      bool append = false;
      if (jbt == 1 || jbt == 5) {
        // Phase 12 looks for "magph12", which fills the seven columns exactly.
        const std::string key = rt::ftext(7, "magph" + number_text(p));
        mode = -1;
        // Only phases before p are searched and the first match wins. Without a match mode stays
        // -1, and the magnetic phase gets a file of its own with its header.
        for (int k = 1; k < p; ++k) {
          if (phase_texts.name(k).view().find(key) != std::string_view::npos) {
            mode = k;
            append = true;
            break;
          }
        }
      } else if (jbt == 10) {
        mode = -10;
      }
      if (append) {
        // The unit is that of the phase found, and mode carries its number, which tells the writer
        // to append the magnetic block alone.
        call(end_of_run_writers.write_viewer_file, "write_viewer_file", p, offset, 130 + mode, mode);
      } else {
        const std::string name = code_text() + number_text(p) + ".qvx";
        rt::OpenOptions o;
        o.status = rt::OpenStatus::replace;
        o.action = rt::OpenAction::write;
        // The entry is tested before the file is opened, since going through call() would replace
        // an existing file with an empty one when no writer is there.
        if (end_of_run_writers.write_viewer_file) {
          rt::open_unit(unit, name, o);
          end_of_run_writers.write_viewer_file(p, offset, unit, mode);
        } else {
          not_built("write_viewer_file");
        }
      }
    }
    const int jdi = phase_control.jdi(p);
    if (jdi == 3 || jdi == 4)
      call(end_of_run_writers.write_structure_and_distances, "write_structure_and_distances", p);
  }
  // Closing waits until all phases are done because of the appended blocks. Phases that got a
  // drawing file or were appended have no unit of their own open, hence the test.
  for (int p = 1; p <= nph; ++p) {
    if (rt::unit_connected(130 + p)) rt::close_unit(130 + p);
  }
}

// The Fourier code is read again from the shared control state after a writer has run, so a change
// made by that writer decides the next step. Code 2 gives the first file, 7 the Superflip and EDMA
// pair, and other magnitudes from 3 up the Fourier input.
void structure_solution_inputs(int u) {
  auto& w = end_of_run_writers;
  int fou = pattern_control.fou(u);
  if (std::abs(fou) == 2) call(w.write_shelx_file, "write_shelx_file", u);
  fou = pattern_control.fou(u);
  if (std::abs(fou) == 7) {
    call(w.write_superflip_file, "write_superflip_file", u);
    call(w.write_edma_file, "write_edma_file", u);
  } else if (std::abs(fou) >= 3) {
    call(w.write_fourier_input_file, "write_fourier_input_file", u);
    // Code 7 was taken by the branch above, so this holds only when the Fourier writer has itself
    // set the code to 7 or -7.
    if (std::abs(pattern_control.fou(u)) == 7) {
      call(w.write_superflip_file, "write_superflip_file", u);
      call(w.write_edma_file, "write_edma_file", u);
    }
  }
}

void profile_file_of_pattern(int u, int nrefl) {
  auto& w = end_of_run_writers;
  auto& st = end_of_run_state;
  const int prf = pattern_control.prf(u);
  if (prf == 0 || integrated(u)) return;
  // Comes before ymax and bmin are fetched, so the writers below get whatever the state holds
  // after the renormalisation.
  if (control_file_head.ins(u) == -11) call(w.renormalise_profile, "renormalise_profile", u);
  const float ymax = st.ymax(u), bmin = st.bmin(u);
  // Codes 4 to 7 return from here, before unit 17 is opened; only the codes handled below share
  // that unit.
  switch (prf) {
    case 4: call(w.write_pl_files_code4, "write_pl_files_code4", u, nrefl, bmin, ymax); return;
    case 5: call(w.write_pl_files_code5, "write_pl_files_code5", u, nrefl, bmin, ymax); return;
    case 6: call(w.write_pl_files_code6, "write_pl_files_code6", u, nrefl, bmin, ymax); return;
    case 7: call(w.write_grace_project, "write_grace_project", u, nrefl, ymax, npts_of(u)); return;
    default: break;
  }
  // The 11 is the option number of the file catalogue, not a unit; the profile file itself is on
  // unit 17, closed at the end.
  open_or_stop(11, u, 0);
  int nkv = 0;
  for (int p = 1; p <= run_control.nph; ++p) nkv += phase_control.nvk(p);
  if (prf == 1) {
    call(w.write_prf_plain, "write_prf_plain", u, nkv, nrefl, pattern_parameters.value(1, u), ymax);
  } else if (prf == 2) {
    call(w.write_igor_file, "write_igor_file", u, nrefl, run_control.nph, npts_of(u));
  } else if (std::abs(prf) == 3) {
    call(w.write_prf_columns, "write_prf_columns", u, nrefl, nkv, bmin, ymax);
  }
  rt::close_unit(17);
}

}  // namespace

// Runs three passes over the patterns. The first still reads the control file, which is then
// rewritten and closed; the second adds the background to the calculated profile; the third writes
// the outputs that rely on those totals. Moving a step across a pass changes what the writers find
// in the shared arrays.
void write_final_output(int nslots) {
  (void)nslots;
  auto& w = end_of_run_writers;
  auto& st = end_of_run_state;
  const int npatt = run_dimensions.npatt;
  const int nph = run_control.nph;
  // The sums are global and would otherwise carry over from a previous run in the same process.
  r_factor_sums.clear();
  st.iscale = 100;
  st.idif = 100;

  // Pass 1: simulated patterns, printer-plot scales, pattern-point files.
  bool all_least_squares = true;
  bool anomalous = false;
  int reference = 0;
  for (int u = 1; u <= npatt; ++u) {
    if (!in_use(u)) continue;
    if (simulated(u)) all_least_squares = false;
    const int ppl = pattern_control.ppl(u);
    if (ppl == 1) {
      // All patterns share one pair of scales, so with several such patterns the last line read
      // stands. The lines are taken in pattern order from the current position of unit 1, which
      // must still be open.
      read_printer_plot_scales(st.iscale, st.idif);
    } else if (ppl >= 2 && ppl <= 4) {
      call(w.write_pattern_point_file, "write_pattern_point_file", u, ppl);
    }
    // The reference may come after the patterns compared with it, so the differences wait for a
    // loop of their own. If several patterns carry -1, the last is used.
    if (pattern_control.anm(u) == -1) {
      anomalous = true;
      reference = u;
    }
  }
  if (anomalous) {
    for (int a = 1; a <= npatt; ++a) {
      if (pattern_control.anm(a) == 1) {
        call(w.write_anomalous_difference_pgf, "write_anomalous_difference_pgf", a, reference, npts_of(a),
             npts_of(reference));
        window_message_writer(" Calculating Anomalous_Difference_Patterns ");
      } else if (pattern_control.anm(a) == 2) {
        call(w.write_anomalous_difference_prf, "write_anomalous_difference_prf", a, reference, npts_of(a));
        window_message_writer(" Calculating Anomalous_Simulated_Difference_Patterns ");
      }
    }
  }

  // The control file.
  if (run_control.pcr != 0) {
    if (chi2_guard_fires(all_least_squares)) {
      // Set before the call so that the writer sees the diverted mode; the change stays in
      // run_control afterwards.
      run_control.pcr = 2;
      call(w.write_control_file, "write_control_file", st.iscale, st.idif);
      window_message_writer(" W A R N I N G! ");
      window_message_writer(" Current parameters not saved to the current PCR file: final(Chi2) > 1.2*initial(Chi2) ");
      window_message_writer(" Current parameters are saved in a file of extension NEW ");
    } else {
      call(w.write_control_file, "write_control_file", st.iscale, st.idif);
    }
  }
  rt::close_unit(1);

  for (int p = 1; p <= nph; ++p) {
    if (std::abs(phase_control.jbt(p)) == 6) {
      end_of_run_state.current_phase = p;
      call(w.write_mode_structures, "write_mode_structures", p, phase_control.nat(p));
    }
  }
  for (int p = 1; p <= nph; ++p) {
    if (phase_control.magdom_index(p) != 0) call(w.write_domain_viewer_files, "write_domain_viewer_files", p);
  }
  // A correlation needs two parameters. Any nonzero Mat lists the strong pairs, and 3 puts the
  // full inverse matrix before them.
  if (run_control.nref_par >= 2 && run_control.mat != 0) {
    if (run_control.mat == 3) call(w.write_inverse_matrix, "write_inverse_matrix");
    call(w.write_correlations, "write_correlations");
  }

  // Pass 2: the background goes into YC (and into Y of simulated patterns).
  for (int u = 1; u <= npatt; ++u) {
    if (!in_use(u)) continue;
    // Must precede the loop below, while YC is still without background.
    if (pattern_control.ipr(u) == -1 && run_control.cry == 0)
      call(w.write_profile_point_file, "write_profile_point_file", u, npts_of(u));
    // The starting values remain for a pattern without points: ymax 0 and bmin 1.0e20. For the
    // others ymax is never below zero.
    float ymax = 0.0f, bmin = 1.0e20f;
    for (int i = 1; i <= npts_of(u); ++i) {
      const float b = background_at_point(i, u);
      // With YC = 200 and a background of 50, t is 250; an observed 240 leaves 250 as the
      // candidate for ymax. The sum is stored back in YC, so running this loop twice would count
      // the background twice.
      const float t = yc(i, u) + b;
      bmin = std::min(b, bmin);
      ymax = std::max({y(i, u), t, ymax});
      if (simulated(u)) y(i, u) = t;
      yc(i, u) = t;
    }
    st.ymax(u) = ymax;
    st.bmin(u) = bmin;
  }

  bool any_tof = false;
  Per_Pattern<bool> tof{};
  for (int m = 1; m <= npatt; ++m) {
    tof(m) = pattern_control.res(m) == 0 && pattern_control.uni(m) == 1;
    any_tof = any_tof || tof(m);
  }
  if (any_tof) call(w.write_tof_table_header, "write_tof_table_header");

  // Pass 3: the outputs of each pattern.
  bool first = true;
  for (int u = 1; u <= npatt; ++u) {
    if (!in_use(u)) continue;
    st.nrefl(u) = 0;
    const float zero = pattern_parameters.value(1, u);
    if (tof(u)) call(w.write_tof_bank_header, "write_tof_bank_header", u);
    // The state keeps the fractions of one pattern only, so they are computed here, ahead of this
    // pattern's R-factor block. An empty entry is passed over without a note.
    if (w.weight_fractions) w.weight_fractions(u);
    int nrefl = 0;
    for (int p = 1; p <= nph; ++p) {
      if (!phase_control.phase_idle(p)) nrefl += reflection_phases.nrefl(p)(u);
    }
    st.nrefl(u) = nrefl;
    // Done once, at the first pattern in use, which need not be pattern 1.
    if (first) structure_files_of_phases();
    first = false;
    if (pattern_control.fou(u) != 0) open_or_stop(7, u, 0);
    const int hkl = pattern_control.hkl(u);
    if (hkl != 0 && hkl != 10) open_or_stop(8, u, 0);
    if (run_control.rpa == 2) open_or_stop(9, u, 0);
    structure_solution_inputs(u);
    if (run_control.rpa == 2) call(w.write_sav_header, "write_sav_header", u);
    for (int p = 1; p <= nph; ++p) {
      if (phase_control.phase_idle(p) || phase_control.ph_contr(p)(u) != 1) continue;
      // Besides the lists this forms the R-factor sums of (u, p), so it has to run for all phases
      // before the R-factor block is written.
      call(w.phase_reflection_outputs, "final_reflection_list", u, p, zero);
    }
    if (run_control.cry == 0 && !integrated(u)) call(w.write_r_factor_block, "write_r_factor_block", u);
    if (run_control.rpa == 2) {
      // A record of -100 ends the data on unit 11, which is opened and closed again for each
      // pattern treated.
      rt::write_formatted(11, "(i4)", rt::OutList(-100));
      rt::close_unit(11);
    }
    // |Job| > 1 also admits Job = 4, whose observed counts get the noise.
    if (std::abs(pattern_control.job(u)) > 1 && run_control.dum != 0)
      call(w.write_simulated_counts, "write_simulated_counts", u);
    for (int p = 1; p <= nph; ++p) {
      const int offset = atoms_before(p);
      if (reflection_phases.itypdata(p)(u) == 2 && u == 1 && pattern_control.fou(1) == 4) {
        window_message_writer(" => Generating binary file with calculated spin density ...");
        sf::magnetization_density_map(p, offset, phase_control.nat(p));
      }
      if (phase_control.jdi(p) != 0 && u == 1)
        call(w.write_atom_coordinate_file, "write_atom_coordinate_file", p, offset);
    }
    // With Cry nonzero the pass ends after the first pattern in use: its reflection lists and
    // structure files are written, but no profile outputs follow.
    if (run_control.cry != 0) break;
    if (screen_state.run_mode == 1 && write_calc_file) call(w.write_calc_pattern, "write_calc_pattern", u, st.ymax(u));
    profile_file_of_pattern(u, nrefl);
    if (pattern_control.ipr(u) == 1) call(w.write_profile_table, "write_profile_table", u);
    // The writer receives the shared scales themselves through std::ref; plain arguments would
    // give it the copies held by call().
    if (pattern_control.ppl(u) == 1)
      call(w.write_printer_plot, "write_printer_plot", u, std::ref(st.iscale), std::ref(st.idif));
    for (int p = 1; p <= nph; ++p) {
      const int irf = phase_control.irf(p)(u);
      if (phase_control.isy(p) != 0 && irf < 1 && irf != -4) {
        end_of_run_state.current_phase = p;
        call(w.write_magnetic_structure_factors, "write_magnetic_structure_factors", u, nrefl, p);
      }
    }
    if (tof(u)) call(w.close_tof_bank, "close_tof_bank", u);
  }

  bool any_fou = false, any_hkl = false;
  for (int a = 1; a <= npatt; ++a) {
    any_fou = any_fou || pattern_control.fou(a) != 0;
    any_hkl = any_hkl || pattern_control.hkl(a) != 0;
  }
  if (any_fou) rt::close_unit(9);
  if (any_hkl) rt::close_unit(10);

  if (run_control.cry == 0) {
    for (int a = 1; a <= npatt; ++a) {
      if (integrated(a) || std::abs(pattern_control.job(a)) >= 2) continue;
      if (run_control.nref_par != 0 && control_file_head.ana(a) != 0)
        call(w.write_refinement_analysis, "write_refinement_analysis", a);
    }
  }
  call(w.write_final_parameters, "write_final_parameters");
  // YC now includes the background, so BK is filled with the same background for the outputs that
  // follow, and YC - BK gives the peaks alone.
  for (int a = 1; a <= npatt; ++a) {
    for (int i = 1; i <= npts_of(a); ++i) bk(i, a) = background_at_point(i, a);
  }

  const int rpa = run_control.rpa;
  if (rpa == -1) {
    const std::string code = code_text();
    // One structure file named after the run suffices here. Otherwise each pattern gets its own,
    // such as code_2.cif for pattern 2.
    if (run_control.cry != 0 || npatt == 1) {
      call(w.write_cif_structure, "write_cif_structure", std::string_view(code + ".cif"), nph, 1);
      // A pattern of integrated intensities has no profile to document.
      if (run_control.cry == 0 && !integrated(1)) {
        const std::string name = std::string(rt::trim(run_identity.data_file_name(1))) + "_prof.cif";
        call(w.write_cif_profile, "write_cif_profile", std::string_view(name), 1);
      }
    } else {
      for (int n = 1; n <= npatt; ++n) {
        if (!integrated(n)) {
          const std::string name = std::string(rt::trim(run_identity.data_file_name(n))) + "_prof.cif";
          call(w.write_cif_profile, "write_cif_profile", std::string_view(name), n);
        }
        const std::string name = code + "_" + number_text(n) + ".cif";
        call(w.write_cif_structure, "write_cif_structure", std::string_view(name), nph, n);
      }
    }
  } else if (rpa == -2 || rpa == -3) {
    call(w.write_sequential_results, "write_sequential_results");
  } else if (rpa > 0) {
    // The closing line goes to unit 2, so it must be written before that unit is closed below.
    call(w.close_rpa_records, "close_rpa_records");
  }
  rt::close_unit(2);
  rt::close_unit(29);

  // Only Ipr above 1 asks for these files, one for each phase that contributes to the pattern.
  for (int a = 1; a <= npatt; ++a) {
    if (pattern_control.ipr(a) <= 1) continue;
    for (int p = 1; p <= nph; ++p) {
      if (phase_control.ph_contr(p)(a) == 1)
        call(w.write_phase_contribution_file, "write_phase_contribution_file", a, p);
    }
  }
  call(w.report_dimensions, "report_dimensions", 7);
}

}  // namespace tessaro
