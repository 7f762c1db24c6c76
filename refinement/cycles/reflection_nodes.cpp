// The axial-divergence nodes of every reflection of a constant-wavelength
// pattern, formed once per cycle as the sweep prepares the reflection (in
// reflection order, or in blocks on the threads whose nodes are added in
// block order) and read by the point sums of every thread, with each
// reflection's corrected peak position. The nodes of all reflections lie side by side in one store
// per pattern, kept from cycle to cycle so that a cycle allocates nothing
// once the first has run.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "library/tables/powder_profiles_finger.h"
#include "platform/runtime/parallel.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

namespace {

namespace pf = klvr_powderprofiles_finger;

// The allocator of the node tables: a table grown by resize leaves its new
// elements as they are (the merge of the batches writes every one of them
// on the threads, and would otherwise first find them zeroed one after
// the other).
template <class T>
struct Left_As_They_Are : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = Left_As_They_Are<U>;
  };
  Left_As_They_Are() = default;
  template <class U>
  Left_As_They_Are(const Left_As_They_Are<U>&) noexcept {}
  template <class U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... A>
  void construct(U* at, A&&... a) {
    ::new (static_cast<void*>(at)) U(std::forward<A>(a)...);
  }
};
using Node_Table = std::vector<float, Left_As_They_Are<float>>;

struct Node_Store {
  std::vector<std::int64_t> start;       // first node of reflection k (-1: none)
  std::vector<pf::Prof_Val_Setup> setup;  // what its nodes were formed from
  std::vector<std::int32_t> count;       // its nodes (a multiple of prof_val_block)
  Node_Table offset, offset_low, weight, weight_asym1, weight_asym2;
  // The corrected peak position of reflection k and the position it was
  // formed from (valid while kept_peak is set).
  std::vector<float> peak, peak_from;
  std::vector<std::uint8_t> kept_peak;

  void clear() {
    std::fill(start.begin(), start.end(), -1);
    std::fill(kept_peak.begin(), kept_peak.end(), 0);
    offset.clear();
    offset_low.clear();
    weight.clear();
    weight_asym1.clear();
    weight_asym2.clear();
  }
};

Per_Pattern<Node_Store> stores;

template <class V, class T>
void append(V& to, const std::array<T, pf::prof_val_max_nodes>& from, int n) {
  to.insert(to.end(), from.begin(), from.begin() + n);
}

}  // namespace

void clear_reflection_nodes(int p) { stores(p).clear(); }

void forget_reflection_nodes(int k, int p) {
  Node_Store& s = stores(p);
  const auto at = static_cast<std::size_t>(k);
  if (k < 1 || at >= s.start.size()) return;
  s.start[at] = -1;
  s.kept_peak[at] = 0;
}

bool reflection_node_inputs(int k, int p, Reflection_Node_Inputs& in) {
  const std::int32_t word = irefs(k, p);
  const int q = word / 134217728;
  const int phase = q >= 0 ? q : 8 - q;
  if (phase < 1 || phase > limits::npht) return false;
  const int n = phase_npr(phase, p);
  if (n != 7 && n != 12) return false;
  const float xk = refs_at(k, 2, p);
  if (!(xk <= pattern_control.asylim(p))) return false;
  in.gamma = refs_at(k, 1, p);
  in.asym1 = sl_i(k, p) + phase_pattern_parameters.value(phase, 41, p);
  in.asym2 = dl_i(k, p) + phase_pattern_parameters.value(phase, 42, p);
  in.twoth0 = kept_peak_position(k, p, phase);
  in.hps = peak_state.hps_on;
  return true;
}

namespace {

void room_for(Node_Store& s, int k) {
  const auto size = static_cast<std::size_t>(k) + 1;
  if (s.start.size() < size) {
    s.start.resize(size, -1);
    s.setup.resize(size);
    s.count.resize(size, 0);
    s.peak.resize(size, 0.0f);
    s.peak_from.resize(size, 0.0f);
    s.kept_peak.resize(size, 0);
  }
}

}  // namespace

void reserve_reflection_nodes(int p, int k_max) {
  room_for(stores(p), k_max);
  if (!pf::prof_val_tables_ready) pf::init_prof_val();
}

void merge_reflection_nodes(int p, const Reflection_Node_Batch* const* batches, int n_batches) {
  Node_Store& s = stores(p);
  // Where each batch begins in the store: the batches one after the other
  // in their order, after the nodes already there.
  thread_local std::vector<std::size_t> base;
  base.resize(static_cast<std::size_t>(std::max(n_batches, 0)) + 1);
  base[0] = s.offset.size();
  for (int b = 0; b < n_batches; ++b)
    base[static_cast<std::size_t>(b) + 1] = base[static_cast<std::size_t>(b)] + batches[b]->offset.size();
  const std::size_t total = base[static_cast<std::size_t>(std::max(n_batches, 0))];
  for (Node_Table* t : {&s.offset, &s.offset_low, &s.weight, &s.weight_asym1, &s.weight_asym2}) t->resize(total);
  // Each batch copied to its place on the threads (its reflections are
  // its own), with the first node of each of its reflections moved there
  // (the places read through this thread's table).
  const std::size_t* const places = base.data();
  constexpr int batches_per_task = 8;
  rt::parallel_blocks((n_batches + batches_per_task - 1) / batches_per_task, [&](int g) {
    for (int b = g * batches_per_task; b < std::min(n_batches, (g + 1) * batches_per_task); ++b) {
      const Reflection_Node_Batch& batch = *batches[b];
      const std::size_t at = places[b];
      for (const std::int32_t k : batch.reflections)
        s.start[static_cast<std::size_t>(k)] += static_cast<std::int64_t>(at);
      auto copy = [&](Node_Table& to, const std::vector<float>& from) {
        if (!from.empty()) std::memcpy(to.data() + at, from.data(), from.size() * sizeof(float));
      };
      copy(s.offset, batch.offset);
      copy(s.offset_low, batch.offset_low);
      copy(s.weight, batch.weight);
      copy(s.weight_asym1, batch.weight_asym1);
      copy(s.weight_asym2, batch.weight_asym2);
    }
  });
}

void prepare_reflection_nodes(int k, int p) {
  Node_Store& s = stores(p);
  Reflection_Node_Batch* batch = reflection_node_batch;
  if (batch == nullptr) room_for(s, k);  // a batch's room was reserved before it
  const auto at = static_cast<std::size_t>(k);
  s.start[at] = -1;
  s.kept_peak[at] = 0;
  const std::int32_t word = irefs(k, p);
  const int q = word / 134217728;
  const int phase = q >= 0 ? q : 8 - q;
  if (phase >= 1 && phase <= limits::npht) {
    s.peak[at] = corrected_peak_position(k, p, phase);
    s.peak_from[at] = refs_at(k, 2, p);
    s.kept_peak[at] = 1;
  }
  Reflection_Node_Inputs in;
  if (!reflection_node_inputs(k, p, in)) return;
  if (!pf::prof_val_tables_ready) pf::init_prof_val();
  thread_local pf::Prof_Val_Nodes nodes;
  pf::prof_val_nodes(in.gamma, in.asym1, in.asym2, in.twoth0, in.hps, nodes);
  s.setup[at] = nodes.setup;
  s.count[at] = nodes.n;
  if (batch != nullptr) {
    // Its place in the batch; the merge adds the nodes of the blocks before.
    s.start[at] = static_cast<std::int64_t>(batch->offset.size());
    batch->reflections.push_back(k);
    append(batch->offset, nodes.offset, nodes.n);
    append(batch->offset_low, nodes.offset_low, nodes.n);
    append(batch->weight, nodes.weight, nodes.n);
    append(batch->weight_asym1, nodes.weight_asym1, nodes.n);
    append(batch->weight_asym2, nodes.weight_asym2, nodes.n);
    return;
  }
  s.start[at] = static_cast<std::int64_t>(s.offset.size());
  append(s.offset, nodes.offset, nodes.n);
  append(s.offset_low, nodes.offset_low, nodes.n);
  append(s.weight, nodes.weight, nodes.n);
  append(s.weight_asym1, nodes.weight_asym1, nodes.n);
  append(s.weight_asym2, nodes.weight_asym2, nodes.n);
}

float kept_peak_position(int k, int p, int phase) {
  const Node_Store& s = stores(p);
  const auto at = static_cast<std::size_t>(k);
  if (k >= 1 && at < s.kept_peak.size() && s.kept_peak[at] != 0 && s.peak_from[at] == refs_at(k, 2, p))
    return s.peak[at];
  return corrected_peak_position(k, p, phase);
}

bool prepared_reflection_nodes(int k, int p, float gamma, float asym1, float asym2, float twoth0, bool hps,
                               pf::Prof_Val_Node_View& view) {
  const Node_Store& s = stores(p);
  const auto at = static_cast<std::size_t>(k);
  if (k < 1 || at >= s.start.size() || s.start[at] < 0) return false;
  const pf::Prof_Val_Setup& st = s.setup[at];
  if (!pf::prof_val_same_inputs(st, gamma, asym1, asym2, twoth0, hps)) return false;
  const auto o = static_cast<std::size_t>(s.start[at]);
  view = {&st, s.count[at], s.offset.data() + o, s.offset_low.data() + o, s.weight.data() + o,
          s.weight_asym1.data() + o, s.weight_asym2.data() + o};
  return true;
}

}  // namespace tessaro
