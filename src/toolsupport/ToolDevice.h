#pragma once

namespace vesk {

// The render device of a developer tool on a hidden window that lives until
// the process exits (tearing the context down makes LeakSanitizer report
// memory of the driver's own). False, with "tool: reason" on standard
// error, when there is no window or device.
bool openToolDevice(const char* tool);

} // namespace vesk
