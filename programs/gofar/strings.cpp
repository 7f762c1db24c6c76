/*
 * Cleans lines of text and cuts them into fields, with a backslash protecting the character after
 * it from being taken as a delimiter. split_fields ties the steps together: it squeezes blanks,
 * lets split_before_delimiter take one field at a time off the front, and removes the backslashes
 * only after the cut, when their protection is no longer needed.
 */
#include "programs/gofar/strings.h"

#include "platform/runtime/ftext.h"

namespace gofar {

namespace {

// The unsigned type keeps bytes above 127 printable; as negative values they would be dropped.
bool printable(unsigned char c) { return c >= 33; }

std::string left_trimmed(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(rt::trim(s.substr(i)));
}

std::string change_case(std::string_view text, bool upper) {
  std::string r(rt::trim(text));
  char quote = 0;
  for (char& c : r) {
    // Quoted text keeps its case until the same quote character returns. A lone apostrophe
    // protects the rest: "don't" in upper case gives "DON't".
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (upper && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 32);
    } else if (!upper && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c + 32);
    }
  }
  return r;
}

}  // namespace

void squeeze_blanks(std::string& text) {
  const std::string s = left_trimmed(text);
  std::string w;
  bool in_run = false;
  for (unsigned char c : s) {
    if (c == ' ' || c == '\t') {
      if (!in_run) w += ' ';
      // A dropped control character leaves in_run unchanged, so blanks on both sides of it still
      // give one blank.
      in_run = true;
    } else if (printable(c)) {
      w += static_cast<char>(c);
      in_run = false;
    }
  }
  text = left_trimmed(w);
}

void strip_blanks(std::string& text) {
  std::string w;
  for (unsigned char c : text)
    if (printable(c)) w += static_cast<char>(c);
  text = w;
}

void split_before_delimiter(std::string& text, std::string_view delimiters, std::string& before, char* found) {
  if (found != nullptr) *found = ' ';
  squeeze_blanks(text);
  // On blank text the call returns before the clear, so before keeps its old contents.
  if (text.empty()) return;
  before.clear();
  bool prot = false;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (prot) {
      before += c;
      prot = false;
    } else if (c == '\\') {
      before += c;
      prot = true;
    } else if (delimiters.find(c) == std::string_view::npos) {
      before += c;
    } else {
      // A blank followed by another delimiter counts as one separator: with blank and comma as
      // delimiters, "a , b" gives "a" and leaves "b". Two commas in a row still enclose an empty
      // field.
      if (c == ' ' && i + 1 < n && delimiters.find(text[i + 1]) != std::string_view::npos) {
        if (found != nullptr) *found = text[i + 1];
        text = left_trimmed(text.substr(i + 2));
      } else {
        if (found != nullptr) *found = c;
        text = left_trimmed(text.substr(i + 1));
      }
      return;
    }
  }
  text.clear();
}

void remove_backslashes(std::string& text) {
  const std::string s = left_trimmed(text);
  std::string w;
  bool prot = false;
  for (char c : s) {
    if (prot) {
      w += c;
      prot = false;
    } else if (c == '\\') {
      prot = true;
    } else {
      w += c;
    }
  }
  text = left_trimmed(w);
}

void split_fields(std::string_view text, std::string_view delimiters, std::vector<std::string>& fields, int& count,
                  std::size_t max_fields) {
  std::string copy(rt::trim(text));
  squeeze_blanks(copy);
  fields.clear();
  count = 0;
  while (!copy.empty()) {
    ++count;
    squeeze_blanks(copy);
    std::string field;
    split_before_delimiter(copy, delimiters, field);
    remove_backslashes(field);
    // count goes on past max_fields, so it can exceed fields.size() and show that fields were left
    // out.
    if (fields.size() < max_fields) fields.push_back(field);
  }
}

std::string lowercase(std::string_view text) { return change_case(text, false); }
std::string uppercase(std::string_view text) { return change_case(text, true); }

}  // namespace gofar
