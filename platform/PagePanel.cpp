#include "platform/PagePanel.h"

#include "platform/Window.h"

#include <QWidget>

void PagePanel::SetPanelCount(int count) {
    count_ = std::max(0, count);
    if (value_ >= count_) SetValue(count_ - 1);
}

void PagePanel::SetValue(int page) {
    if (page < 0 || page >= count_ || page == value_) return;
    value_ = page;
    if (::Window* w = window()) w->PlaceAllWidgets();
    Change();
}

// The panel draws nothing itself: its pages' controls are the window's.
QWidget* PagePanel::MakeWidget(QWidget* content) {
    return new QWidget(content);
}
