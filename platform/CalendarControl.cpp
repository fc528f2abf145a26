#include "platform/CalendarControl.h"

#include <QCalendarWidget>

QWidget* CalendarControl::MakeWidget(QWidget* content) {
    auto* calendar = new QCalendarWidget(content);
    // Small enough for a design of about 135 x 143 pixels: no week numbers, one letter a day.
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // Its parts take the focus when clicked, never by Tab: a dialog's Tab order stays
    // among its fields, also where the calendar lies outside the visible area.
    for (QWidget* part : calendar->findChildren<QWidget*>())
        if (part->focusPolicy() != Qt::NoFocus) part->setFocusPolicy(Qt::ClickFocus);
    return calendar;
}
