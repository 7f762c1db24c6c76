// A line dialogue played from a list of answers: every written line kept,
// the answers given in order, the window closed by hand when they run out.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "curvane/model/tools/molecular_weight.h"

struct Scripted_Dialogue {
  std::deque<std::string> answers;
  std::vector<std::string> lines;
  int closes = 0, reads = 0;

  curvane::Line_Dialogue window() {
    return {[this](std::string_view t) { lines.emplace_back(t); },
            [this]() -> std::optional<std::string> {
              ++reads;
              if (answers.empty()) return std::nullopt;
              std::string a = answers.front();
              answers.pop_front();
              return a;
            },
            [this] { ++closes; }};
  }
  std::string text() const {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  }
};
