#include "shell/MenuBar1.h"

#include "platform/Application.h"

Ref<class MenuBar1> MenuBar1() {
    static Ref<class MenuBar1> bar;
    static bool registered = false;
    if (!registered) {
        registered = true;
        OnReleaseModuleState([] { bar = nullptr; });
    }
    if (!bar) bar = New<class MenuBar1>();
    return bar;
}
