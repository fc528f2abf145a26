/*
 * Reads a contextual menu's item texts by index and chooses an item by its text, raising Action
 * through the window's command dispatch.
 */
#include "platform/ContextualMenu.h"

#include "platform/Dispatch.h"
#include "platform/Listbox.h"
#include "platform/Window.h"

#include <algorithm>

std::string ContextualMenu::List(int index) const {
    // A negative or too large index throws rather than reading past rows_.
    if (index < 0 || index >= ListCount()) throw OutOfBoundsException();
    return rows_[static_cast<size_t>(index)];
}

bool ContextualMenu::Choose(const std::string& text) {
    if (std::find(rows_.begin(), rows_.end(), text) == rows_.end()) return false;
    DispatchCommand(window(), [&] { Action(text); });
    return true;
}
