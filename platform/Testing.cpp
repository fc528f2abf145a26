#include "platform/Testing.h"

#include "platform/Application.h"
#include "platform/Interaction.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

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
    // A test's Quit ended every loop for good, so that nested loops (message boxes,
    // modal windows) of later tests would return at once; a short run of the main
    // loop lifts that.
    if (QuitRequested()) {
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    DiscardAllWindows();
    ReleaseModuleState();
    RegisterApplicationObject(nullptr);
    InstallResponder(nullptr);
    ProcessEvents();
}
} // namespace LayerTesting
