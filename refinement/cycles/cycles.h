// Placeholder until the cycles are built.
#pragma once

namespace tessaro {}  // namespace tessaro
