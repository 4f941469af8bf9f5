#pragma once
// How the program's memory allocator gives memory back, set once at its start. A run over
// a large folder makes and frees buffers of several megabytes (the sort of its names, the
// search for reservations); an allocator that keeps such a block after it is freed makes
// the run's peak memory count buffers it no longer holds.
namespace zav::platform {

void returnLargeBlocksWhenFreed();

} // namespace zav::platform
