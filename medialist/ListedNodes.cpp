/*
 * Numbers go into the four-byte list until one cannot be rebuilt from the shared top half; from
 * then until a clear, all are in the eight-byte list.
 */
#include "medialist/ListedNodes.h"

namespace zav {

void ListedNodes::push_back(std::uint64_t node)
{
    // A 0 never sets the shared top half, so unknown numbers may come first.
    if (!keepsWhole_ && node != 0) {
        const auto top = static_cast<std::uint32_t>(node >> 32);
        const auto low = static_cast<std::uint32_t>(node);
        if (!topKnown_) {
            top_ = top;
            topKnown_ = true;
        }
        // A low half of 0 would read as no number.
        if (top != top_ || low == 0)
            keepWhole();
    }
    if (keepsWhole_)
        whole_.push_back(node);
    else
        low_.push_back(static_cast<std::uint32_t>(node));
}

void ListedNodes::keepWhole()
{
    std::vector<std::uint64_t> whole;
    whole.reserve(low_.size() + 1);
    // The read still goes to low_, because keepsWhole_ is set only after the copy.
    for (std::size_t at = 0; at < low_.size(); ++at)
        whole.push_back((*this)[at]);
    whole_ = std::move(whole);
    low_ = {};
    keepsWhole_ = true;
}

void ListedNodes::clear()
{
    low_ = {};
    whole_ = {};
    topKnown_ = false;
    keepsWhole_ = false;
}

void ListedNodes::shrink_to_fit()
{
    low_.shrink_to_fit();
    whole_.shrink_to_fit();
}

} // namespace zav
