// Sessions whose clicks start a run: a click posts its command, which runs
// later in the program's loop (its dialogs in loops of their own, the
// refinement program waited for), so a fixed time between steps may look
// at the results too early on a busy machine. Each stage here waits until
// what it needs holds (looked at every 100 ms, a minute at most; then it
// goes on and its checks say what is missing), then acts.
#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace curvane_test {

struct Stage {
  std::function<bool()> ready;  // empty: at once
  std::function<void()> act;
};

inline void run_stages(std::shared_ptr<std::vector<Stage>> stages, std::size_t next = 0, int tries = 600) {
  if (next >= stages->size()) return;
  QTimer::singleShot(100, qApp, [stages, next, tries] {
    const Stage& s = (*stages)[next];
    if (s.ready && !s.ready() && tries > 0) {
      run_stages(stages, next, tries - 1);
      return;
    }
    s.act();
    run_stages(stages, next + 1);
  });
}

// The stages as the one step of a session (run_main).
inline std::function<void()> staged(std::vector<Stage> stages) {
  auto shared = std::make_shared<std::vector<Stage>>(std::move(stages));
  return [shared] { run_stages(shared); };
}

}  // namespace curvane_test
