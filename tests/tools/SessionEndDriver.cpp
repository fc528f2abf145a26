// The program as it runs for a person, in a process of its own (its data folder is the
// XDG_DATA_HOME it is given), brought to one moment of a session and then ended there as a
// session ends: SIGTERM while a notice, the offer of a newer version or a dialog is open, or
// a refused text is in its
// editor, or (scenario "display") nothing: the caller takes the display away once the
// driver has written "ready" on its standard output. Qt's own message boxes and loops run:
// nothing answers them but the end of the session.
//   session_end_driver SCENARIO
// Exit status: the program's, or 3 when a window was shown after the signal, 4 when a
// window of ours was still held once the program had ended; 5 for an unknown scenario. An
// end that never comes is cut off by an alarm after 20 s (SIGALRM).
#include "platform/Application.h"
#include "platform/Listbox.h"
#include "platform/MenuBar.h"
#include "platform/TextArea.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "dialogs/CategoryWindow.h"
#include "shell/Settings.h"
#include "shell/SplashWindow.h"
#include "shell/newVersionWindow.h"
#include "shell/Startup.h"
#include "workspace/MainWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

// Under LeakSanitizer: memory fontconfig keeps for the life of the process is no leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {
bool signalled = false;
bool shownAfterSignal = false;

void EndSessionNow() {
    if (signalled) return;
    signalled = true;
    std::raise(SIGTERM);
}

// Notes every window shown once the session was told to end.
class ShowWatch : public QObject {
  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (signalled && event->type() == QEvent::Show && object->isWidgetType() &&
            static_cast<QWidget*>(object)->isWindow())
            shownAfterSignal = true;
        return false;
    }
};

QMessageBox* OpenNotice() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

Ref<class MainWindow> OpenMain() {
    return ExistingImplicitInstance(typeid(class MainWindow)).As<class MainWindow>();
}

// Begins an edit of a cell of the Hotel item and types what it cannot take: "abc" as its
// estimate (no amount reads so), "Ho@@@tel" as its description (a cell cannot hold "@@@").
void TypeRefused(class MainWindow& main, int column, const std::string& text) {
    main.categoryBox->SimulateClick(1, 1);
    main.expenseBox->SimulateClick(0, column);
    main.expenseBox->SimulateClick(0, column);
    main.expenseBox->UserEditText(text);
}

// What a scenario does once the main window is open (`act`, which may wait in a notice of
// its own), and when the session ends under it (`endsNow`, asked on each tick of its own
// timer, nested loops included); without `act` the session ends under the start's notice.
struct Scenario {
    std::function<void(class MainWindow&)> act;
    std::function<bool(class MainWindow*)> endsNow = [](class MainWindow*) { return OpenNotice() != nullptr; };
};

bool Known(const std::string& name, Scenario& scenario) {
    if (name == "start-notice") return true;
    if (name == "version-notice") {
        // The offer of a newer version, shown with ShowModal over the splash (the version
        // file's address is PENNYLOFT_TEST_VERSION_URL).
        scenario.endsNow = [](class MainWindow*) {
            auto offer = ExistingImplicitInstance(typeid(class newVersionWindow));
            return offer && offer->Visible();
        };
        return true;
    }
    if (name == "refused-notice") {
        // Another row clicked: the notice that the previous amount was kept.
        scenario.act = [](class MainWindow& main) {
            TypeRefused(main, 1, "abc");
            main.categoryBox->SimulateClick(1, 1);
        };
        return true;
    }
    if (name == "refused-in-editor") {
        // Return: the notice, read, leaves the refused text in its editor for correcting.
        scenario.act = [](class MainWindow& main) {
            TypeRefused(main, 0, "Ho@@@tel");
            main.expenseBox->UserKey("\r");
        };
        scenario.endsNow = [](class MainWindow* main) {
            if (QMessageBox* notice = OpenNotice()) notice->accept();
            else if (main && main->expenseBox->Editing()) return true;
            return false;
        };
        return true;
    }
    if (name == "dialog") {
        scenario.act = [](class MainWindow& main) { ChooseMenuItem(*main.MenuBar, "FileNewAccount"); };
        scenario.endsNow = [](class MainWindow*) {
            auto dialog = ExistingImplicitInstance(typeid(class CategoryWindow));
            return dialog && dialog->Visible();
        };
        return true;
    }
    if (name == "notes") {
        // Notes that cannot be stored, still in their field.
        scenario.act = [](class MainWindow& main) { main.notesFld->SetText("a@@@b"); };
        scenario.endsNow = [](class MainWindow* main) { return main && main->notesFld->Text() == "a@@@b"; };
        return true;
    }
    if (name == "display") {
        // A budget's new name typed in its row, not ended; the caller ends the display.
        scenario.act = [](class MainWindow& main) {
            main.budgetList->SimulateDoubleClick(1, 0);
            main.budgetList->UserEditText("  Venice");
            std::puts("ready");
            std::fflush(stdout);
        };
        scenario.endsNow = [](class MainWindow*) { return false; };
        return true;
    }
    return false;
}
} // namespace

int main(int argc, char** argv) {
    Scenario scenario;
    if (argc < 2 || !Known(argv[1], scenario)) return 5;
    alarm(20);
    if (const char* url = std::getenv("PENNYLOFT_TEST_VERSION_URL")) Settings::VersionURL() = url;
    // The splash's three seconds pass at once.
    LayerClock::UseVirtualTime();
    ShowWatch watch;
    // Two timers: the one that acts may wait in a notice, and Qt does not run a timer's
    // handler again while it runs.
    QTimer tick, watchEnd;
    bool acted = false;
    int code = RunApplication(argc, argv, [&] {
        _Startup();
        qApp->installEventFilter(&watch);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (acted || !scenario.act) return;
            if (ExistingImplicitInstance(typeid(class SplashWindow))) LayerClock::AdvanceTime(3000);
            auto main = OpenMain();
            if (!main || !main->Visible()) return;
            acted = true;
            main->budgetList->SimulateClick(1, 0);
            scenario.act(*main);
        });
        QObject::connect(&watchEnd, &QTimer::timeout, [&] {
            if (!signalled && (acted || !scenario.act) && scenario.endsNow(OpenMain().get())) EndSessionNow();
        });
        tick.start(10);
        watchEnd.start(10);
    });
    tick.stop();
    watchEnd.stop();
    qApp->removeEventFilter(&watch);
    if (!OpenWindows().empty() || ExistingImplicitInstance(typeid(class MainWindow))) return 4;
    return shownAfterSignal ? 3 : code;
}
