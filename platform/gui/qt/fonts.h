// The font of texts whose columns must line up.
#pragma once

#include <QFont>

#include <set>
#include <string>

namespace gui::qt {

// Control files, the items of trees, a file's line with a caret under a
// refused value: the system's fixed font when the toolkit takes it for
// fixed pitch; otherwise the first installed family that is, DejaVu Sans
// Mono first, at the system font's size; where no family is, the system's
// fixed font all the same. (The system's choice depends on the fonts
// installed and the desktop's settings: fontconfig may name a family for
// "monospace" that the toolkit measures as proportional.)
QFont fixed_pitch_font();

// The faces the program has asked for by name (pixel fonts): the tests'
// driver checks them against the fonts the tests run with, since a face
// that is missing is drawn in another family without a word.
void note_asked_face(const QString& face);
const std::set<std::string>& asked_faces();

}  // namespace gui::qt
