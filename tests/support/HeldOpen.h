#pragma once
// Another process that holds a file open until this object goes away. On Windows it
// grants others no sharing, as a player or an editor holding a clip would, or, when
// asked, read and write sharing; POSIX hosts have no sharing modes.
#include <cstdint>
#include <string>

namespace zav::testing {

enum class Sharing { None, ReadWrite };

class HeldOpen {
  public:
    explicit HeldOpen(const std::string& path, Sharing sharing = Sharing::None);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

  private:
    std::intptr_t child_ = -1;   // the process holding the file
    std::intptr_t release_ = -1; // closing it lets the child go
};

} // namespace zav::testing
