#pragma once
// What the program's standard streams are connected to.

namespace zav::platform {

// True when standard error goes to a terminal that a person is watching, so that
// transient progress is worth drawing there.
bool standardErrorIsTerminal();

// True when that terminal takes the code that clears the rest of a line (ESC [ K); a
// dumb one, or a console that would show the code as text, is given spaces instead.
bool standardErrorClearsLines();

} // namespace zav::platform
