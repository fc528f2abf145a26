#include "platform/Testing.h"

#include "platform/Application.h"
#include "platform/Interaction.h"
#include "platform/Timer.h"
#include "platform/Window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace LayerTesting {
void Init(int& argc, char** argv) {
    LayerClock::UseVirtualTime();
    InitFramework(argc, argv);
}

void ProcessEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // Wakes the wait below now and then, so that the time-out is noticed.
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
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
    BeforeEachRename(nullptr);
    FailRenamesWith(nullptr);
    FailSyncsWith(nullptr);
    FailReadsWith(nullptr);
    ProcessEvents();
}
} // namespace LayerTesting
