/*
 * Shows the program's messages, file choosers, pop-up menus, page setup and print progress through
 * Qt, behind the Responder interface. The free functions (MsgBox, ShowURL, Beep) go through
 * CurrentResponder. CurrentResponder returns the installed responder, making a QtResponder on
 * first need, except once quitting is requested. From then on it returns a NobodyAnswers, which
 * answers messages at once without waiting. InstallResponder swaps in another responder for every
 * later call.
 */
#include "platform/Interaction.h"

#include "platform/Application.h"
#include "platform/FolderItem.h"
#include "platform/MenuItem.h"
#include "platform/Printing.h"
#include "platform/Window.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {
// Converts the UTF-8 text of a std::string to a QString.
QString Plain(const std::string& text) {
    return QString::fromStdString(text);
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Note:
        return QMessageBox::Information;
    case MessageIcon::Caution:
        return QMessageBox::Warning;
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    // MessageIcon::None, and any value not listed above, get no icon.
    return QMessageBox::NoIcon;
}

// "all (*)" or "text (*.txt *.csv)": the files a type admits, for Qt's name filter.
QString NameFilter(const Ref<FileType>& type) {
    // A null type admits every file, with no name before the pattern.
    if (!type) return QStringLiteral("(*)");
    QStringList patterns;
    // Extensions is a comma-separated list; each entry is trimmed and loses one leading dot, so
    // ".txt, csv" gives "*.txt *.csv".
    for (const QString& ext : Plain(type->Extensions).split(',', Qt::SkipEmptyParts)) {
        QString e = ext.trimmed();
        if (e.startsWith('.')) e.remove(0, 1);
        if (!e.isEmpty()) patterns << "*." + e;
    }
    // A type whose list yields no extension admits every file.
    if (patterns.isEmpty()) patterns << "*";
    return Plain(type->Name) + " (" + patterns.join(' ') + ")";
}

// The menu's items as Qt actions; the map finds the item of the action chosen.
void FillMenu(QMenu& menu, const MenuItem& parent, std::map<QAction*, Ref<MenuItem>>& items) {
    // Separators and submenus are not put in the map, so choosing one can never return an item;
    // only leaf actions are.
    for (int i = 0; i < parent.Count(); ++i) {
        Ref<MenuItem> item = parent.Item(i);
        if (item->IsSeparator()) {
            menu.addSeparator();
        } else if (item->Count() > 0) {
            QMenu* sub = menu.addMenu(Plain(item->Text));
            sub->setEnabled(item->Enabled);
            FillMenu(*sub, *item, items);
        } else {
            QAction* action = menu.addAction(Plain(item->Text));
            action->setEnabled(item->Enabled);
            items[action] = item;
        }
    }
}

// Qt's page-setup dialog takes only a system printer. Where there is none (pages then go
// to PDF files), this dialog sets the same layout: paper, orientation and margins, the
// margins in millimetres. False when cancelled; the layout is then unchanged.
bool PageSetupWithoutPrinter(PageLayout& layout) {
    // 72 points per inch over 25.4 millimetres per inch, about 2.835; a margin of 72 points shows
    // as 25.4 mm.
    constexpr double kPointsPerMm = 72 / 25.4;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Page Setup"));
    auto* form = new QFormLayout(&dialog);

    auto* paper = new QComboBox;
    paper->setObjectName(QStringLiteral("paper"));
    for (QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::A3,
                                     QPageSize::A4, QPageSize::A5, QPageSize::B5})
        paper->addItem(QPageSize::name(id), QVariant(static_cast<int>(id)));
    // FuzzyMatch gives a standard id to a size close to one, so 612 by 792 points is found as
    // Letter.
    const QPageSize current(QSizeF(layout.paperWidth, layout.paperHeight), QPageSize::Point, QString(),
                            QPageSize::FuzzyMatch);
    int index = paper->findData(QVariant(static_cast<int>(current.id())));
    // This added entry has no data, so after the dialog the paper size is left as it was.
    if (index < 0) {
        // A paper of its own size stays as it is unless another is chosen.
        paper->addItem(current.name());
        index = paper->count() - 1;
    }
    paper->setCurrentIndex(index);
    form->addRow(QStringLiteral("Paper:"), paper);

    auto* orientation = new QComboBox;
    orientation->setObjectName(QStringLiteral("orientation"));
    orientation->addItems({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
    orientation->setCurrentIndex(layout.landscape ? 1 : 0);
    form->addRow(QStringLiteral("Orientation:"), orientation);

    struct Margin {
        const char* name;
        const char* label;
        // A pointer to the PageLayout member lets one loop both fill each box and write back its
        // margin.
        double PageLayout::*value;
    };
    const Margin margins[] = {{"marginTop", "Top margin (mm):", &PageLayout::marginTop},
                              {"marginBottom", "Bottom margin (mm):", &PageLayout::marginBottom},
                              {"marginLeft", "Left margin (mm):", &PageLayout::marginLeft},
                              {"marginRight", "Right margin (mm):", &PageLayout::marginRight}};
    std::vector<QDoubleSpinBox*> boxes;
    for (const Margin& margin : margins) {
        auto* box = new QDoubleSpinBox;
        box->setObjectName(QString::fromLatin1(margin.name));
        box->setDecimals(1);
        // setValue clamps to this range, so a margin over 50 mm shows as 50.
        box->setRange(0, 50);
        box->setValue(layout.*margin.value / kPointsPerMm);
        // Holds the value as displayed, rounded to one decimal and clamped. A 20-point margin is
        // 7.0556 mm and shows as 7.1; left alone, it stays 20 points rather than 7.1 × 2.835 ≈
        // 20.13.
        box->setProperty("shown", box->value());
        form->addRow(QString::fromLatin1(margin.label), box);
        boxes.push_back(box);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // The layout is only assigned after acceptance, so a cancel leaves it untouched.
    if (dialog.exec() != QDialog::Accepted) return false;

    // Starts from a copy, so any field the dialog does not show keeps its value.
    PageLayout chosen = layout;
    if (const QVariant id = paper->currentData(); id.isValid()) {
        const QSizeF size = QPageSize(static_cast<QPageSize::PageSizeId>(id.toInt())).size(QPageSize::Point);
        chosen.paperWidth = size.width();
        chosen.paperHeight = size.height();
    }
    chosen.landscape = orientation->currentIndex() == 1;
    // A margin left as shown keeps its exact value; the box shows it rounded.
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i]->value() != boxes[i]->property("shown").toDouble())
            chosen.*margins[i].value = boxes[i]->value() * kPointsPerMm;
    layout = chosen;
    return true;
}

// The dialogs have no parent widget: a window closed and released while one is up (from its
// own timer) must not take the dialog with it.
class QtResponder : public Responder {
  public:
    // With no captions given, a single OK button is shown. The first button is the default and
    // accepts. The button at cancelIndex rejects and answers Escape. Any other button is an
    // action. The answer is the index of the button clicked.
    int Message(const MessageRequest& request) override {
        QMessageBox box;
        box.setIcon(BoxIcon(request.icon));
        box.setText(Plain(request.message));
        if (!request.explanation.empty()) box.setInformativeText(Plain(request.explanation));
        // Every text of the box as typed: no label guesses at markup.
        box.setTextFormat(Qt::PlainText);
        // setTextFormat reaches only the main text, so every label, the informative text's
        // included, is set to plain text as well.
        for (QLabel* label : box.findChildren<QLabel*>())
            label->setTextFormat(Qt::PlainText);
        // An empty title falls back to a fixed program title.
        box.setWindowTitle(request.title.empty() ? QStringLiteral("Pennyloft") : Plain(request.title));
        std::vector<QAbstractButton*> buttons;
        auto captions = request.buttons.empty() ? std::vector<std::string>{"OK"} : request.buttons;
        for (size_t i = 0; i < captions.size(); ++i) {
            // When cancelIndex is 0, the first button is both the default and the rejecting one.
            bool cancel = static_cast<int>(i) == request.cancelIndex;
            auto role = cancel   ? QMessageBox::RejectRole
                        : i == 0 ? QMessageBox::AcceptRole
                                 : QMessageBox::ActionRole;
            QPushButton* b = box.addButton(Plain(captions[i]), role);
            buttons.push_back(b);
            if (i == 0) box.setDefaultButton(b);
            if (cancel) box.setEscapeButton(b);
        }
        box.exec();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
        // When no button was clicked, the answer is the cancel index, or 0 when there is none.
        return request.cancelIndex >= 0 ? request.cancelIndex : 0;
    }
    bool OpenURL(const std::string& url) override { return QDesktopServices::openUrl(QUrl(Plain(url))); }
    bool LaunchFile(const std::string& path) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(Plain(path)));
    }
    void Beep() override { QApplication::beep(); }
    // WaitForMoreEvents blocks until an event comes rather than spinning, and each event may close
    // or hide the window or request the quit.
    void RunModal(Window& window) override {
        QEventLoop loop;
        // The end of the program ends the wait too, as it ends Qt's own loops.
        while (!window.IsClosed() && window.Visible() && !QuitRequested())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Either a folder, or one existing file narrowed by the request's filter. A cancel or an empty
    // selection gives null; otherwise only the first selected path is used.
    Ref<FolderItem> ChooseFile(const FileDialogRequest& request) override {
        QFileDialog dialog(nullptr, Plain(request.title), Plain(request.initialFolder));
        if (request.kind == FileDialogRequest::SelectFolder) {
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
        } else {
            dialog.setFileMode(QFileDialog::ExistingFile);
            dialog.setNameFilter(NameFilter(request.filter));
        }
        if (!request.actionCaption.empty())
            dialog.setLabelText(QFileDialog::Accept, Plain(request.actionCaption));
        if (!request.prompt.empty()) dialog.setLabelText(QFileDialog::LookIn, Plain(request.prompt));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return nullptr;
        return New<FolderItem>(dialog.selectedFiles().first().toStdString());
    }
    // QMenu::exec takes screen coordinates. It returns null when the menu is dismissed, and null
    // is never a key of the map, so a dismissal answers null.
    Ref<MenuItem> PopUp(const PopUpRequest& request) override {
        if (!request.menu) return nullptr;
        QMenu menu;
        std::map<QAction*, Ref<MenuItem>> items;
        FillMenu(menu, *request.menu, items);
        QAction* chosen = menu.exec(request.atMouse ? QCursor::pos() : QPoint(request.x, request.y));
        auto found = items.find(chosen);
        return found == items.end() ? nullptr : found->second;
    }
    bool PageSetup(PageLayout& layout) override {
        // Qt's dialog needs a real printer, so with none installed the millimetre dialog above is
        // used instead.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) return PageSetupWithoutPrinter(layout);
        QPrinter printer;
        ApplyLayout(printer, layout);
        QPageSetupDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted) return false;
        // The layout is read back from the printer only on acceptance; a cancel leaves it
        // unchanged.
        layout = LayoutOf(printer);
        return true;
    }
    std::optional<PrintDestination> Print(const PageLayout& layout,
                                          const std::string& documentName) override {
        QPrinter printer;
        ApplyLayout(printer, layout);
        printer.setDocName(Plain(documentName));
        // With no printer to offer, the dialog offers a PDF file; an empty file name
        // would make its confirmation print nowhere.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(SuggestedPDFPath(documentName)));
        }
        QPrintDialog dialog(&printer);
        // A cancelled print dialog gives no destination.
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return DestinationOf(printer);
    }
    // The dialog is made on the first call of a print run and reused until EndPrintProgress. The
    // answer is false once its Cancel has been pressed.
    bool PrintProgress(const std::string& documentName, int pagesDone) override {
        if (!progress_) {
            // Modal, so that nothing else is done with the program's windows while the
            // events that let this window show and its Cancel be pressed are delivered.
            progress_ = std::make_unique<QProgressDialog>();
            auto* label = new QLabel;
            // A plain-text label, so a document name is never read as markup.
            label->setTextFormat(Qt::PlainText);
            progress_->setLabel(label);
            progress_->setWindowTitle(QStringLiteral("Printing"));
            progress_->setCancelButtonText(QStringLiteral("Cancel"));
            // How many pages there will be is not known before they are made.
            progress_->setRange(0, 0);
            // With these off, the dialog stays open and keeps its cancelled state between calls,
            // instead of resetting or closing on its own.
            progress_->setAutoReset(false);
            progress_->setAutoClose(false);
            // A minimum duration of 0 shows the dialog at once rather than after Qt's default
            // delay.
            progress_->setMinimumDuration(0);
            progress_->setWindowModality(Qt::ApplicationModal);
        }
        const std::string what =
            documentName.empty() ? "Printing" : "Printing \u201c" + documentName + "\u201d";
        // One page reads "1 page done"; any other count, 0 included, reads "N pages done".
        const std::string done = pagesDone == 1 ? "1 page done" : std::to_string(pagesDone) + " pages done";
        progress_->setLabelText(Plain(what + "\n" + done));
        progress_->show();
        // Lets the dialog paint and a Cancel click register before wasCanceled is read.
        QCoreApplication::processEvents();
        return !progress_->wasCanceled();
    }
    // Destroying the dialog means the next print run starts with a fresh one, not cancelled.
    void EndPrintProgress() override { progress_.reset(); }

  private:
    std::unique_ptr<QProgressDialog> progress_;
};

// Empty until CurrentResponder makes the Qt responder or InstallResponder sets one.
std::shared_ptr<Responder>& Installed() {
    static std::shared_ptr<Responder> responder;
    return responder;
}
} // namespace

int NobodyAnswers::Message(const MessageRequest& request) {
    // A negative cancelIndex, meaning no cancel button, answers 0.
    return std::max(request.cancelIndex, 0);
}

Responder& CurrentResponder() {
    // Once the program ends nobody is there to answer, and nothing may wait for an answer (a
    // logout ends it within seconds).
    if (QuitRequested()) {
        static NobodyAnswers nobody;
        return nobody;
    }
    auto& r = Installed();
    // Made on first need, so no Qt dialog object is built before something is shown.
    if (!r) r = std::make_shared<QtResponder>();
    return *r;
}

void InstallResponder(std::shared_ptr<Responder> responder) {
    // Installing null makes the next CurrentResponder build a QtResponder again.
    Installed() = std::move(responder);
}

void MsgBox(const std::string& text) {
    MessageRequest request;
    request.message = text;
    // A single OK button; the answer is not used.
    request.buttons = {"OK"};
    CurrentResponder().Message(request);
}

bool ShowURL(const std::string& url) {
    if (CurrentResponder().OpenURL(url)) return true;
    // The failure is told through a message box from the same responder, which answers at once
    // once quitting is requested.
    TellNotOpened(url);
    return false;
}

void TellNotOpened(const std::string& what) {
    // The name is put in quotes as given, and the message box shows it as plain text.
    MsgBox("The desktop could not open \"" + what +
           "\". Please check that a program to open it is installed.");
}

void Beep() {
    // The Qt responder sounds QApplication::beep.
    CurrentResponder().Beep();
}
