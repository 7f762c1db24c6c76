// The reflection lists of the run.
#pragma once

namespace tessaro {}  // namespace tessaro
