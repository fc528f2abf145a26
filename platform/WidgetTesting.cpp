#include "platform/WidgetTesting.h"

#include "platform/Control.h"
#include "platform/Window.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWidget>

namespace {
void SendMouse(Control& control, QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* w = control.widget();
    if (!w) return;
    QPointF local(x, y);
    QMouseEvent event(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}
} // namespace

namespace LayerTesting {
void SendMousePress(Control& control, int x, int y) {
    SendMouse(control, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
}

void SendMouseMove(Control& control, int x, int y) {
    SendMouse(control, QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton);
}

void SendMouseRelease(Control& control, int x, int y) {
    SendMouse(control, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
}

void SendMouseEnter(Control& control, int x, int y) {
    QWidget* w = control.widget();
    if (!w) return;
    QPointF local(x, y);
    QEnterEvent event(local, local, w->mapToGlobal(local));
    QCoreApplication::sendEvent(w, &event);
}

void SendMouseLeave(Control& control) {
    QWidget* w = control.widget();
    if (!w) return;
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
}

void SendKeyPress(Window& window, const std::string& keys) {
    const QKeySequence sequence =
        QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.topLevel();
    if (sequence.isEmpty() || !target) return;
    const QKeyCombination key = sequence[0];
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QCoreApplication::sendEvent(target, &press);
}
} // namespace LayerTesting
