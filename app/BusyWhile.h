#pragma once
// The form's handlers that do long work say so for as long as it lasts.

namespace zav {

// Marks the form busy for the life of one handler's long work.
class BusyWhile {
  public:
    explicit BusyWhile(bool& busy) : busy_(busy) { busy_ = true; }
    ~BusyWhile() { busy_ = false; }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

  private:
    bool& busy_;
};

} // namespace zav
