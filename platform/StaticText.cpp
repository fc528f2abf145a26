#include "platform/StaticText.h"

#include "platform/ControlHelpers.h"

#include <QLabel>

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
} // namespace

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
    auto* label = new QLabel(content);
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
