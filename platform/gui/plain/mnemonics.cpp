/*
 * Settles which marked menu text keeps which letter, in two passes that share one set of taken
 * letters. The first pass lets texts keep their marks in list order and strips the mark from those
 * that come too late; the second looks for a free letter for each of these. Because the second
 * pass waits for the first to end, a moved mark cannot take a letter that a later text already
 * holds.
 */
#include "platform/gui/plain/mnemonics.h"

#include <cctype>
#include <optional>
#include <set>

namespace gui::plain {

namespace {

bool markable(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The position of the mark ('&' before a letter), none when the text has none.
std::optional<std::size_t> mark_of(const std::string& t) {
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != '&') continue;
    if (t[i + 1] == '&') {
      ++i;  // an ampersand shown
      continue;
    }
    return i;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> unique_mnemonics(const std::vector<std::string>& texts) {
  std::vector<std::string> out = texts;
  std::set<char> taken;
  std::vector<std::size_t> moved;
  for (std::size_t k = 0; k < out.size(); ++k) {
    const auto at = mark_of(out[k]);
    if (!at) continue;
    const char c = out[k][*at + 1];
    // A mark before something other than a letter or digit claims nothing and stays in the text.
    if (!markable(c) || taken.insert(folded(c)).second) continue;
    out[k].erase(*at, 1);
    moved.push_back(k);
  }
  for (std::size_t k : moved) {
    std::string& t = out[k];
    // Letters shown (an ampersand pair is one character shown, not a letter).
    std::vector<std::size_t> starts, others;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] == '&' && i + 1 < t.size() && t[i + 1] == '&') {
        ++i;
        continue;
      }
      if (!markable(t[i])) continue;
      const bool word_start = i == 0 || t[i - 1] == ' ' || t[i - 1] == '/' || t[i - 1] == '-' || t[i - 1] == '(';
      (word_start ? starts : others).push_back(i);
    }
    // Word starts are tried first: after "&Save", the text "&Send" finds s taken and becomes
    // "S&end".
    starts.insert(starts.end(), others.begin(), others.end());
    for (std::size_t i : starts)
      if (taken.insert(folded(t[i])).second) {
        t.insert(i, 1, '&');
        break;
      }
  }
  return out;
}

}  // namespace gui::plain
