#pragma once

namespace cpr {

// Loads the GL entry points before the device probes its capabilities.
// libepoxy resolves each entry point on its first call, so there is nothing
// to load here.
void initGLSymbols();

} // namespace cpr
