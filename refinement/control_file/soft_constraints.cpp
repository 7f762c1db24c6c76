// Soft constraints of a phase: target distances, angles and moments with
// their standard errors, the atom labels resolved into atom numbers, and
// their writing at the end of the phase block.
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/control_file.h"
#include "refinement/control_file/phase_internal.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/refinable_families.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {

// Resolves the labels of a constraint against the atoms of phase p: each
// atom examined while an end is open sets every end whose label it
// matches. A label that matches no atom is reported with its line.
template <std::size_t N>
void resolve(int p, const std::array<rt::FixedText<4>, N>& labels, std::array<std::int32_t, N>& atoms, int line) {
  // Atoms of all phases share one numbering from 1, and the label table is indexed from 0. With 5
  // atoms before phase p, its second atom has number 7 and its label is at index 6.
  const int a0 = atoms_before(p);
  std::array<bool, N> done{};
  auto all_done = [&] {
    for (bool d : done)
      if (!d) return false;
    return true;
  };
  // The loop stops only when every end is matched, so a repeated label can be set twice: with
  // atoms A, A, B and the labels A and B, the first end finishes on the second A.
  for (int n = 1; n <= phase_control.nat(p) && !all_done(); ++n) {
    const auto& label = atom_texts.label[static_cast<std::size_t>(a0 + n - 1)];
    for (std::size_t e = 0; e < N; ++e)
      if (rt::eq_padded(label.view(), labels[e].view())) {
        atoms[e] = a0 + n;
        done[e] = true;
      }
  }
  // This only reports. An unmatched end keeps the number the caller put in atoms, and reading goes
  // on.
  for (std::size_t e = 0; e < N; ++e)
    if (!done[e])
      window_message_writer(" Soft constraint at line " + rt::fmt("(i0)", line) + ": the label " +
                            std::string(rt::trim(labels[e].view())) + " names no atom of phase " + rt::fmt("(i0)", p));
}

std::string label_text(const rt::FixedText<4>& t) { return std::string(t.view()) + " "; }

}  // namespace

// The counts of phase p must be set in phase_control before this call. The three lists are emptied
// first, so a second reading does not add to the first. A failed read returns at once and leaves
// the constraints read so far in place.
void read_soft_constraints(int& p) {
  auto& pc = phase_control;
  auto& ps = phase_state;
  auto& dis = ps.dis[p - 1];
  auto& ang = ps.ang[p - 1];
  auto& mom = ps.mom[p - 1];
  dis.clear();
  ang.clear();
  mom.clear();
  for (int c = 1; c <= pc.dis(p); ++c) {
    Phase_State::Distance d;
    std::string l1 = rt::ftext(4), l2 = rt::ftext(4);
    // The format has one character per item, in item order: two labels of four characters, one
    // integer and five reals. A new field needs a change in both.
    if (!read_fields("44ifffff",
                     rt::InList(&l1, &l2, &d.op, &d.trans[0], &d.trans[1], &d.trans[2], &d.value, &d.sigma)))
      return;
    d.labels = {rt::FixedText<4>(l1), rt::FixedText<4>(l2)};
    // Keeps a zero or negative standard error out of the stored constraint: a sigma of 0 becomes
    // 0.00001. The angles below use their own threshold and replacement.
    if (d.sigma < 1.0e-8f) d.sigma = 1.0e-5f;
    resolve(p, d.labels, d.atoms, su::findfmt_line_count);
    dis.push_back(d);
  }
  for (int c = 1; c <= pc.ang(p); ++c) {
    Phase_State::Angle a;
    std::array<std::string, 3> l = {rt::ftext(4), rt::ftext(4), rt::ftext(4)};
    // The list holds the addresses of the fields, and its order must follow the format: three
    // labels, two operators, six translations, then value and sigma.
    rt::InList items(&l[0], &l[1], &l[2], &a.ops[0], &a.ops[1]);
    for (float& t : a.trans) items.add(&t);
    items.add(&a.value);
    items.add(&a.sigma);
    if (!read_fields("444iiffffffff", items)) return;
    a.labels = {rt::FixedText<4>(l[0]), rt::FixedText<4>(l[1]), rt::FixedText<4>(l[2])};
    if (a.sigma < 1.0e-7f) a.sigma = 1.0e-4f;
    resolve(p, a.labels, a.atoms, su::findfmt_line_count);
    ang.push_back(a);
  }
  for (int c = 1; c <= pc.mom(p); ++c) {
    Phase_State::Moment m;
    std::string name = rt::ftext(2);
    if (!read_fields("2ff", rt::InList(&name, &m.value, &m.sigma))) return;
    m.name = name;
    mom.push_back(m);
  }
}

// Blocks and fields come out in the order in which read_soft_constraints takes them. The counts of
// phase_control decide whether a block has its heading, while the stored lists decide how many
// lines follow it.
void write_soft_constraints(int unit, int p) {
  const auto& pc = phase_control;
  const auto& ps = phase_state;
  if (pc.dis(p) != 0) {
    write_pcr_record(unit, "! Soft distance constraints:");
    for (const auto& d : ps.dis[p - 1]) {
      Pcr_Line l;
      l.text(label_text(d.labels[0])).text(label_text(d.labels[1])).i(3, d.op);
      for (float t : d.trans) l.blanks(1).f(10, 5, t);
      l.blanks(1).f(10, 5, d.value).blanks(1).f(10, 5, d.sigma);
      write_pcr_record(unit, l.str());
    }
  }
  if (pc.ang(p) != 0) {
    write_pcr_record(unit, "! Soft angle constraints:");
    for (const auto& a : ps.ang[p - 1]) {
      Pcr_Line l;
      l.text(label_text(a.labels[0])).text(label_text(a.labels[1])).text(label_text(a.labels[2]));
      l.i(3, a.ops[0]).i(4, a.ops[1]);
      for (int g = 0; g < 2; ++g) {
        l.blanks(1);
        // The six translations form two groups of three, one for each operator code: g = 1 and i =
        // 2 gives element 5, the last.
        for (int i = 0; i < 3; ++i) l.f(7, 4, a.trans[static_cast<std::size_t>(3 * g + i)]);
      }
      l.f(7, 2, a.value).f(5, 2, a.sigma);
      write_pcr_record(unit, l.str());
    }
  }
  if (pc.mom(p) != 0) {
    write_pcr_record(unit, "! Soft moment constraints:");
    for (const auto& m : ps.mom[p - 1]) {
      Pcr_Line l;
      l.text(m.name.view()).f(8, 3, m.value).f(8, 5, m.sigma);
      write_pcr_record(unit, l.str());
    }
  }
}

}  // namespace tessaro
