#pragma once
// Another process that holds a file open until this object goes away.
#include <string>
#include <sys/types.h>

namespace zav::testing {

class HeldOpen {
  public:
    explicit HeldOpen(const std::string& path);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;

  private:
    pid_t child_ = -1;
    int release_ = -1; // closing it lets the child go
};

} // namespace zav::testing
