#pragma once
// The node numbers of a folder's clips as its listing gave them, one for each clip, 0
// where the listing gave none. The numbers of one folder nearly always share their top
// four bytes: those are then kept once, and a folder of many clips costs four bytes a
// clip rather than eight. The first number that shares them not turns the list into
// whole numbers, so any number is kept as it was given.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zav {

class ListedNodes {
  public:
    void push_back(std::uint64_t node);
    std::uint64_t operator[](std::size_t at) const
    {
        if (keepsWhole_)
            return whole_[at];
        const std::uint32_t low = low_[at];
        return low == 0 ? 0 : std::uint64_t{top_} << 32 | low;
    }
    std::size_t size() const { return keepsWhole_ ? whole_.size() : low_.size(); }
    bool empty() const { return size() == 0; }
    void clear();
    void shrink_to_fit();

  private:
    void keepWhole();

    std::vector<std::uint32_t> low_; // the low four bytes; 0 for no number
    std::vector<std::uint64_t> whole_;
    std::uint32_t top_ = 0;
    bool topKnown_ = false;
    bool keepsWhole_ = false; // since a number did not share the top bytes
};

} // namespace zav
