// Placeholder until the kernels are built.
#pragma once

namespace tessaro {}  // namespace tessaro
