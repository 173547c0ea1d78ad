#pragma once

struct SDL_Window;

namespace vesk {

// The render device of a developer tool, made as the window shell makes it,
// on a hidden window of the given size that lives until the process exits
// (tearing the context down makes LeakSanitizer report memory of the
// driver's own), with the program's sink for the device's reports unless
// the tool installed its own. Null, with "tool: reason" on standard error,
// when there is no window or device.
SDL_Window* openToolDevice(const char* tool, int width = 64, int height = 64);

} // namespace vesk
