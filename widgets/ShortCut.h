#pragma once
// The keys a form answers to wherever the focus is, and that a menu shows beside its items.
namespace zav::widgets {

enum class TShortCut {
    None,
    Delete, // the Delete key
    CtrlZ,  // Ctrl+Z
};

} // namespace zav::widgets
