#pragma once
// A window that reopens where it was left: its bounds are remembered under its title in
// the window-geometry store. It handles the window's Open and Close itself and then
// raises them on (Event_Open, Event_Close) for its subclass, whose handlers so run after
// the stored bounds are applied and after the store is written.

#include "platform/Window.h"

class smartWindow : public Window {
  public:
    // Applies the first entry whose name matches the title (without regard to case), or
    // remembers the current bounds under the title when there is none.
    virtual void getMySpecs();
    // Stores the current bounds into the first matching entry and rewrites the store.
    virtual void saveMySpecs();

    void HandleOpen() override;
    void HandleClose() override;
};
