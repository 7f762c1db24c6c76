// The modified mark of the model: set by every store into the model,
// cleared by a load, a Reload and a Save. Close, a run, New and Open look
// at it before an edit is lost.
#pragma once

namespace dossel {

inline bool model_modified = false;
// Every store into the model calls this.
inline void mark_modified() { model_modified = true; }

}  // namespace dossel
