// The model blocks a dialog's OK stores into, kept as they were when OK
// was pressed: a dialog that reads its groups one after another (a choice
// stored, then the cells it opens read) puts them back when a later group
// is refused, so that a refused OK followed by Cancel leaves the model as
// the dialog found it.
#pragma once

#include <tuple>

namespace dossel {

template <class... Block>
class Kept_Blocks {
 public:
  explicit Kept_Blocks(Block&... blocks) : blocks_(blocks...), copies_(blocks...) {}
  Kept_Blocks(const Kept_Blocks&) = delete;
  Kept_Blocks& operator=(const Kept_Blocks&) = delete;

  // Every block back as it was kept.
  void restore() { blocks_ = copies_; }

 private:
  std::tuple<Block&...> blocks_;
  std::tuple<Block...> copies_;
};

}  // namespace dossel
