// Placeholder until this part is built.
#pragma once

namespace tessaro {}  // namespace tessaro
