/*
 * Opens the marker dialog from one curve's style and stores what was confirmed, for that curve or
 * for the shown ones when same_for_all is set; the styles are reached through rule_a, by 1-based
 * curve number. A type of 0 means no checked button and replaces nothing. The log lines come last,
 * once a size has been read.
 */
#include "curvane/model/dialogs/marker_dialog.h"

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/style_dialogs.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/log_file.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"

namespace curvane {

namespace {

// The type chosen at the last confirmation of the all-curves branch.
int all_curves_type = 0;

std::string marker_name(int type) { return type >= 1 && type <= 8 ? marker_names[static_cast<std::size_t>(type - 1)] : ""; }

void log_markers() {
  if (!log_file) return;
  for (int i = 1; i <= Npat + sup; ++i) {
    const feature_t& f = rule_a(i);
    std::string name(rt::trim(data_file(i).name));
    if (name.size() > 24) name.resize(24);
    log_texte = std::string(8, ' ') + rt::fmt("(I3)", i) + " " + std::string(24 - name.size(), ' ') + name +
                rt::ftext(16, marker_name(f.type)) + "   " + rt::fmt("(F4.0)", f.size);
    write_log_file(rt::trim(log_texte));
  }
}

}  // namespace

marker_opening_t marker_dialog_opening(int n) {
  const feature_t& f = rule_a(n);
  marker_opening_t o;
  o.title = same_for_all ? std::string("Same marker for all curves") : curve_title(n);
  o.type = f.type >= 1 && f.type <= 8 ? f.type : 0;
  o.size = transf_variable_text_formate(f.size);
  o.size_value = f.size;
  return o;
}

void marker_dialog_closed(bool ok, int n, int type, const std::string& size) {
  modif_pattern_marker = ok;
  if (!ok) return;
  if (!same_for_all) {
    feature_t& f = rule_a(n);
    if (type != 0) f.type = type;
    const auto v = read_real_field(size);
    // The type is stored by now; an unreadable size keeps the old size and skips the log.
    if (!v) return;
    f.size = *v;
  } else {
    // With no button checked, the type of the previous confirmation in this branch is applied
    // again.
    if (type != 0) all_curves_type = type;
    // A blank size counts as 0 here, while the single-curve branch passes the text on as typed.
    const auto v = read_real_field(rt::len_trim(size) == 0 ? std::string("0") : size);
    if (!v) return;
    for (int i = 1; i <= Npat + sup; ++i)
      if (trace_pattern(i)) {
        rule_a(i).type = all_curves_type;
        rule_a(i).size = *v;
      }
  }
  log_markers();
}

std::optional<std::string> extension_pattern(const std::string& typed) {
  Lecture_ok = false;
  std::string e(16, ' ');
  if (rt::trim(typed).empty() || rt::list_read(typed, rt::InList(&e)) != 0) return std::nullopt;
  e = std::string(rt::trim(rt::adjustl(e)));
  if (e.size() > 16) e.resize(16);
  // Cut before the prefix is added: "dat;old" becomes "dat", then "*.dat"; ".dat" needs only the
  // star.
  if (const auto semicolon = e.find(';'); semicolon != std::string::npos) e.resize(semicolon);
  if (!e.empty() && e[0] == '.')
    e = "*" + e;
  else if (e.rfind("*.", 0) != 0)
    e = "*." + e;
  Lecture_ok = true;
  return e;
}

}  // namespace curvane
