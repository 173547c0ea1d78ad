#pragma once

// Statics that other statics read at start-up must be constant-initialised,
// so that no static constructor can see them before they are set. This marks
// them and makes the compiler prove it.
#if defined(__clang__)
#define CPR_CONSTINIT [[clang::require_constant_initialization]]
#else
#define CPR_CONSTINIT __constinit
#endif
