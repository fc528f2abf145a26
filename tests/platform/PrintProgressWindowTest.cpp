// The progress window of a long print, as the Qt responder shows it: the pages done under
// the document's name, plain text, modal, and a Cancel button that the next report
// answers with false.
#include "ScriptedResponder.h"

#include "platform/Interaction.h"
#include "platform/Testing.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressDialog>

namespace {
QProgressDialog* ShownProgress() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}
} // namespace

TEST(PrintProgressWindow, ShowsThePagesDoneAndItsCancelIsAnsweredAtTheNextReport) {
    InstallResponder(nullptr);
    Responder& qt = CurrentResponder();
    EXPECT_TRUE(qt.PrintProgress("Trip <b>", 3));
    QProgressDialog* dialog = ShownProgress();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    QLabel* label = dialog->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text().toStdString(), "Printing \u201cTrip <b>\u201d\n3 pages done");

    EXPECT_TRUE(qt.PrintProgress("Trip <b>", 4));
    EXPECT_EQ(ShownProgress(), dialog) << "one window for the whole print";
    EXPECT_EQ(label->text().toStdString(), "Printing \u201cTrip <b>\u201d\n4 pages done");
    QAbstractButton* cancel = nullptr;
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->text() == "Cancel") cancel = b;
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_FALSE(qt.PrintProgress("Trip <b>", 5));
    qt.EndPrintProgress();
    LayerTesting::ProcessEvents();
    EXPECT_EQ(ShownProgress(), nullptr);

    // The next print starts with a fresh window that has not been cancelled.
    EXPECT_TRUE(qt.PrintProgress("", 1));
    ASSERT_NE(ShownProgress(), nullptr);
    EXPECT_EQ(ShownProgress()->findChild<QLabel*>()->text().toStdString(), "Printing\n1 page done");
    qt.EndPrintProgress();
}
