#pragma once
// What the program's standard streams are connected to.

namespace zav::platform {

// True when standard error goes to a terminal that a person is watching, so that
// transient progress is worth drawing there.
bool standardErrorIsTerminal();

} // namespace zav::platform
