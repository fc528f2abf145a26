#include "platform/Testing.h"

#include "platform/Application.h"
#include "platform/Interaction.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QEvent>

void DiscardAllWindows();

namespace LayerTesting {
void Init(int& argc, char** argv) {
    LayerClock::UseVirtualTime();
    InitFramework(argc, argv);
}

void ProcessEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Reset() {
    DiscardAllWindows();
    ReleaseModuleState();
    RegisterApplicationObject(nullptr);
    InstallResponder(nullptr);
    ProcessEvents();
}
} // namespace LayerTesting
