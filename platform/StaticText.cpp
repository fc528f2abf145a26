#include "platform/StaticText.h"

#include "platform/Window.h"

#include "platform/ControlHelpers.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {
Qt::Alignment HorizontalAlignment(int align) {
    switch (align) {
    case StaticText::AlignCenter:
        return Qt::AlignHCenter;
    case StaticText::AlignRight:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

class LabelWidget : public QLabel {
  public:
    LabelWidget(QWidget* parent, std::weak_ptr<Control> owner) : QLabel(parent), owner_(std::move(owner)) {}

  protected:
    // Qt sends the release of a press to the widget that took the press, also outside
    // it. A press the label declines goes on to the window behind it.
    void mousePressEvent(QMouseEvent* e) override {
        QPoint p = e->position().toPoint();
        auto label = owner();
        if (label && label->SimulateMouseDown(p.x(), p.y())) e->accept();
        else e->ignore();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QPoint p = e->position().toPoint();
        if (auto label = owner()) label->SimulateMouseUp(p.x(), p.y());
        e->accept();
    }
    void enterEvent(QEnterEvent* e) override {
        if (auto label = owner()) label->SimulateMouseEnter();
        QLabel::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        if (auto label = owner()) label->SimulateMouseExit();
        QLabel::leaveEvent(e);
    }

  private:
    std::shared_ptr<StaticText> owner() const { return std::static_pointer_cast<StaticText>(owner_.lock()); }
    std::weak_ptr<Control> owner_;
};
} // namespace

bool StaticText::SimulateMouseDown(int x, int y) {
    Dispatch([&] {
        tracking_ = false;
        if (Enabled()) tracking_ = Event_MouseDown(x, y);
    });
    return tracking_;
}

// A click acts as it is released: the edits are settled then, so that a message they show
// takes no release that the press waits for.
void StaticText::SimulateMouseUp(int x, int y) {
    DispatchCommand(window(), [&] {
        if (!tracking_) return;
        tracking_ = false;
        Event_MouseUp(x, y);
    });
}

void StaticText::SimulateMouseEnter() {
    Dispatch([&] { Event_MouseEnter(); });
}

void StaticText::SimulateMouseExit() {
    Dispatch([&] { Event_MouseExit(); });
}

void StaticText::SetText(const std::string& text) {
    text_ = text;
    SyncWidget();
}
void StaticText::SetTextColor(const Color& c) {
    color_ = c;
    SyncWidget();
}
void StaticText::SetTextAlign(int align) {
    align_ = align;
    SyncWidget();
}
void StaticText::SetMultiline(bool v) {
    multiline_ = v;
    SyncWidget();
}
void StaticText::SetBackColor(bool has, const Color& c) {
    hasBackColor_ = has;
    backColor_ = c;
    SyncWidget();
}

QWidget* StaticText::MakeWidget(QWidget* content) {
    auto* label = new LabelWidget(content, weak_from_this());
    // Never rich text: a label shows what it was given, tags and all.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

void StaticText::SyncWidget() {
    auto* label = static_cast<QLabel*>(widget());
    if (!label) return;
    QString text = ToQString(text_);
    text.replace("\r\n", "\n").replace('\r', '\n');
    label->setText(text);
    label->setWordWrap(multiline_);
    label->setAlignment(HorizontalAlignment(align_) | (multiline_ ? Qt::AlignTop : Qt::AlignVCenter));
    ApplyTextFont(label, *this);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color_));
    palette.setColor(QPalette::Window, ToQColor(backColor_));
    label->setPalette(palette);
    label->setAutoFillBackground(hasBackColor_);
}
