#pragma once
// Another process that holds a file open until this object goes away. On Windows it
// grants no sharing, as a player or an editor holding a clip would.
#include <cstdint>
#include <string>

namespace zav::testing {

class HeldOpen {
  public:
    explicit HeldOpen(const std::string& path);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

  private:
    std::intptr_t child_ = -1;   // the process holding the file
    std::intptr_t release_ = -1; // closing it lets the child go
};

} // namespace zav::testing
