#pragma once
// Ctrl+C, a request to terminate and a terminal closed under the program, taken as a
// request to stop between two clips: the run in hand finishes its clip, settles and says
// what it did. A second such signal ends the program at once, as it would have.
namespace zav::platform {

// Starts noting them, for the rest of the program.
void watchStopSignals();

// The signal that asked the program to stop (2 for Ctrl+C, 15 for a request to
// terminate, 1 for a closed terminal), or 0 while none has.
int stopSignal();

} // namespace zav::platform
