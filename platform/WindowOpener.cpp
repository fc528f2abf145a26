// How a sheet or movable-modal window stands to the window that opened it.
#include "platform/Window.h"

#include <QWidget>
#include <QWindow>

namespace {
Ref<Window> FrontWindowBesides(const Window* window) {
    for (auto& w : OpenWindows())
        if (w.get() != window && w->Visible()) return w;
    return nullptr;
}
} // namespace

void Window::ShowWithin(const Ref<Window>& opener) {
    opener_ = opener.shared();
    Show();
}

void Window::ShowModalWithin(const Ref<Window>& opener) {
    opener_ = opener.shared();
    ShowModal();
}

void Window::BecomeModalOverOpener() {
    QWidget* top = topLevel();
    if (!top || top->isVisible()) return;
    if (opener_.expired()) opener_ = FrontWindowBesides(this).shared();
    // Modal to the whole program: it has one document window, the opener's.
    top->setWindowModality(Qt::ApplicationModal);
    Ref<Window> opener = Opener();
    QWidget* openerTop = opener ? opener->topLevel() : nullptr;
    if (!openerTop || opener.get() == this) return;
    // The window system keeps the dialog above its opener.
    top->winId();
    if (top->windowHandle() && openerTop->windowHandle())
        top->windowHandle()->setTransientParent(openerTop->windowHandle());
    if (Frame == Sheet)
        SetBounds(opener->Left() + (opener->Width() - Width()) / 2, opener->Top(), Width(), Height());
}
