// Placeholder until this part of the run set-up is built.
#pragma once

namespace tessaro {}  // namespace tessaro
