/*
 * Builds a Qt tool bar for a Toolbar control and keeps its actions in step with the ToolButton
 * items. Items appended before the window makes the widget are only stored. MakeWidget creates the
 * bar, replays the stored items through Append and hands the bar to the window. Each button
 * becomes a QAction whose trigger reaches Press through weak pointers, and SyncWidget copies each
 * item's caption, tip, icon and enabling onto its action.
 */
#include "platform/Toolbar.h"

#include "platform/Dispatch.h"
#include "platform/Window.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

namespace {
// Qt falls back to the caption as the tip of a button that has none; an item without a
// help tag shows no tip at all.
struct NoFallbackTip : QObject {
    using QObject::QObject;
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* button = qobject_cast<QToolButton*>(object);
        // An action's data records whether its item has a help tag; when it has none, the tooltip
        // event is swallowed here.
        return button && button->defaultAction() && !button->defaultAction()->data().toBool();
    }
};

QString PlainCaption(const std::string& caption) {
    // A caption shows "&" as it is, never as an access key.
    return QString::fromStdString(caption).replace('&', "&&");
}
} // namespace

struct Toolbar::Impl {
    QPointer<QToolBar> bar;
    struct Shown {
        QPointer<QAction> action;
        std::weak_ptr<ToolButton> item;
    };
    // Holds entries only for button items; a space adds a plain widget to the bar and no entry
    // here.
    std::vector<Shown> shown;
    NoFallbackTip* tips = nullptr;
};

Toolbar::Toolbar() : impl_(std::make_unique<Impl>()) {}

Toolbar::~Toolbar() {
    // Deletion of the bar is left to Qt's event loop rather than done during this destructor.
    if (impl_->bar) impl_->bar->deleteLater();
}

Ref<ToolButton> Toolbar::Item(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<size_t>(index)];
}

void Toolbar::Append(const Ref<ToolButton>& item) {
    if (!item) return;
    items_.push_back(item);
    QToolBar* bar = impl_->bar.data();
    if (!bar) return;
    if (item->IsSpace()) {
        auto* gap = new QWidget;
        // A flexible gap expands to take the spare width; a fixed gap is 16 pixels wide.
        if (item->Style == ToolButton::FlexibleSpace) gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        else gap->setFixedWidth(16);
        bar->addWidget(gap);
        return;
    }
    QAction* action = bar->addAction(QString());
    std::weak_ptr<ToolButton> pressed = item.shared();
    std::weak_ptr<Control> self = weak_from_this();
    // Weak captures mean a click that arrives after the toolbar or the item is gone does nothing.
    QObject::connect(action, &QAction::triggered, action, [self, pressed] {
        auto toolbar = std::static_pointer_cast<Toolbar>(self.lock());
        auto it = pressed.lock();
        if (toolbar && it) toolbar->Press(Ref<ToolButton>(it));
    });
    if (QWidget* button = bar->widgetForAction(action)) button->installEventFilter(impl_->tips);
    impl_->shown.push_back({action, pressed});
    // SyncWidget refreshes every shown action, not just the new one.
    SyncWidget();
}

bool Toolbar::Press(const Ref<ToolButton>& item) {
    if (!item || !Enabled() || !item->Enabled || item->IsSpace()) return false;
    // Going through DispatchCommand settles the window's pending edits before Action runs.
    DispatchCommand(window(), [&] { Action(item); });
    return true;
}

QWidget* Toolbar::MakeWidget(QWidget*) {
    ::Window* owner = window();
    if (!owner) return nullptr;
    auto* bar = new QToolBar;
    bar->setObjectName(QString::fromStdString(Name));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    impl_->bar = bar;
    impl_->tips = new NoFallbackTip(bar);
    impl_->shown.clear();
    // items_ is emptied and then refilled by Append, so each item is listed once and gets its
    // action on the new bar.
    auto items = std::move(items_);
    items_.clear();
    for (auto& item : items) Append(item);
    owner->SetToolbarWidget(bar);
    SyncWidget();
    // The window's toolbar area places the bar, not the control's designed bounds.
    return nullptr;
}

void Toolbar::SyncWidget() {
    if (!impl_->bar) return;
    impl_->bar->setEnabled(Enabled());
    for (auto& shown : impl_->shown) {
        auto item = shown.item.lock();
        if (!shown.action || !item) continue;
        QAction* a = shown.action;
        a->setText(PlainCaption(item->Caption));
        a->setData(!item->HelpTag.empty());
        a->setToolTip(item->HelpTag.empty() ? QString()
                                            : Qt::convertFromPlainText(QString::fromStdString(item->HelpTag)));
        a->setIcon(item->Icon ? QIcon(QPixmap::fromImage(item->Icon->image())) : QIcon());
        a->setEnabled(item->Enabled);
    }
}

void Toolbar::Refresh() {
    SyncWidget();
    Control::Refresh();
}

void Toolbar::SetEnabled(bool enabled) {
    Control::SetEnabled(enabled);
    if (impl_->bar) impl_->bar->setEnabled(enabled);
}
