#include "platform/Printing.h"

#include "platform/FolderItem.h"
#include "platform/Interaction.h"
#include "platform/Testing.h"
#include "platform/Text.h"
#include "platform/TextStream.h"
#include "platform/Timer.h"

#include <QDir>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
constexpr int PointsPerInch = 72;
// A print that runs longer than this shows its progress, told the pages done at most
// this often: every report lets the window draw itself and take a Cancel, which costs
// more than a page.
constexpr long long kProgressDelayMs = 500;
constexpr long long kProgressStepMs = 100;

std::function<void(int)>& PrintedPageHook() {
    static std::function<void(int)> hook;
    return hook;
}

// Keeps the printer alive for as long as its page graphics (the printer is destroyed
// after the graphics, whose painter ends the job).
struct PrinterHolder {
    std::unique_ptr<QPrinter> printer;
};

// The pages of one print. A PDF is written to a temporary file beside the one chosen,
// which replaces it only once every page is done: a print cancelled or broken off never
// leaves a part of a file where the finished one was to be, and a file of that name that
// was there before stays as it was.
class PageGraphics : private PrinterHolder, public Graphics {
  public:
    PageGraphics(std::unique_ptr<QPrinter> p, int width, int height, Ref<TextOutputStream> pdf,
                 std::string pdfPath, std::string documentName)
        : PrinterHolder{std::move(p)}, Graphics(printer.get(), width, height), pdf_(std::move(pdf)),
          pdfPath_(std::move(pdfPath)), documentName_(std::move(documentName)), started_(LayerClock::Now()) {}

    ~PageGraphics() override {
        if (cancelled_ && !pdf_) printer->abort();
        EndPainting();
        if (progressShown_) CurrentResponder().EndPrintProgress();
        if (pdf_ && !cancelled_ && !pdf_->Close())
            MsgBox("The pages could not be printed to the file \"" + pdfPath_ + "\".");
        // A cancelled printer job that the system could not take back prints what was
        // made before the cancel; the person is told so.
        if (cancelled_ && !pdf_ && printer->printerState() != QPrinter::Aborted)
            MsgBox("Printing was cancelled after " +
                   (pagesMade_ == 1 ? std::string("1 page") : std::to_string(pagesMade_) + " pages") +
                   "; the printer may still print what was made before the cancel.");
        // Dropping an unclosed PDF stream removes its temporary file.
    }

  protected:
    void PageDone(int pagesDone) override {
        pagesMade_ = pagesDone;
        if (PrintedPageHook()) PrintedPageHook()(pagesDone);
        const long long now = LayerClock::Now();
        if (now - started_ < kProgressDelayMs) return;
        if (progressShown_ && now - lastReport_ < kProgressStepMs) return;
        progressShown_ = true;
        lastReport_ = now;
        if (!CurrentResponder().PrintProgress(documentName_, pagesDone)) cancelled_ = true;
    }

  private:
    Ref<TextOutputStream> pdf_;
    std::string pdfPath_;
    std::string documentName_;
    long long started_;
    bool progressShown_ = false;
    long long lastReport_ = 0;
    int pagesMade_ = 0;
};
} // namespace

void LayerTesting::OnPrintedPage(std::function<void(int)> hook) {
    PrintedPageHook() = std::move(hook);
}

void ApplyLayout(QPrinter& printer, const PageLayout& layout) {
    QPageSize paper(QSizeF(layout.paperWidth, layout.paperHeight), QPageSize::Point, QString(),
                    QPageSize::FuzzyOrientationMatch);
    QMarginsF margins(layout.marginLeft, layout.marginTop, layout.marginRight, layout.marginBottom);
    printer.setPageLayout(QPageLayout(paper,
                                      layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      margins, QPageLayout::Point));
}

PageLayout LayoutOf(const QPrinter& printer) {
    QPageLayout q = printer.pageLayout();
    QSizeF paper = q.pageSize().size(QPageSize::Point);
    QMarginsF margins = q.margins(QPageLayout::Point);
    PageLayout layout;
    layout.paperWidth = paper.width();
    layout.paperHeight = paper.height();
    layout.landscape = q.orientation() == QPageLayout::Landscape;
    layout.marginLeft = margins.left();
    layout.marginTop = margins.top();
    layout.marginRight = margins.right();
    layout.marginBottom = margins.bottom();
    return layout;
}

PrintDestination DestinationOf(const QPrinter& printer) {
    PrintDestination destination;
    if (printer.outputFormat() == QPrinter::PdfFormat)
        destination.pdfFile = printer.outputFileName().toStdString();
    else
        destination.printerName = printer.printerName().toStdString();
    destination.copies = printer.copyCount();
    destination.layout = LayoutOf(printer);
    return destination;
}

std::string SuggestedPDFPath(const std::string& documentName) {
    // One entry in the home folder, shown to the user: no folder separators, no control
    // characters, not hidden.
    std::string name;
    for (char c : documentName) {
        if (static_cast<unsigned char>(c) < 0x20) continue;
        name += c == '/' ? '-' : c;
    }
    name = Trim(name);
    while (!name.empty() && name.front() == '.')
        name.erase(0, 1);
    if (name.empty()) name = "Untitled";
    return QDir::homePath().toStdString() + "/" + name + ".pdf";
}

bool ShowPageSetupDialog(PageLayout& layout) {
    return CurrentResponder().PageSetup(layout);
}

Ref<Graphics> ShowPrintDialog(const PageLayout& layout, const std::string& documentName) {
    std::optional<PrintDestination> destination = CurrentResponder().Print(layout, documentName);
    return destination ? OpenPages(*destination, documentName) : nullptr;
}

Ref<Graphics> OpenPrinterDialog(PrinterSetup& setup, const std::string& documentName) {
    std::optional<PrintDestination> destination = CurrentResponder().Print(setup.layout, documentName);
    if (!destination) return nullptr;
    setup.layout = destination->layout;
    Ref<Graphics> pages = OpenPages(*destination, documentName);
    if (!pages) {
        const std::string where =
            destination->ToPDF() ? "the file \"" + destination->pdfFile + "\"" : "the printer";
        MsgBox("The pages could not be printed to " + where + ".");
    }
    return pages;
}

Ref<Graphics> OpenPages(const PrintDestination& destination, const std::string& documentName) {
    auto printer = std::make_unique<QPrinter>();
    Ref<TextOutputStream> pdf;
    if (destination.ToPDF()) {
        pdf = New<FolderItem>(destination.pdfFile)->CreateTextFile();
        if (!pdf) return nullptr;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(pdf->TemporaryPath()));
    } else {
        printer->setOutputFormat(QPrinter::NativeFormat);
        if (!destination.printerName.empty())
            printer->setPrinterName(QString::fromStdString(destination.printerName));
    }
    if (!printer->isValid()) return nullptr;
    printer->setCopyCount(std::max(1, destination.copies));
    ApplyLayout(*printer, destination.layout);
    // Page graphics count in points, as the program's print layouts assume.
    printer->setResolution(PointsPerInch);
    int width = ToInt32(destination.layout.PrintableWidth());
    int height = ToInt32(destination.layout.PrintableHeight());
    auto pages = std::make_shared<PageGraphics>(std::move(printer), width, height, pdf, destination.pdfFile,
                                                documentName);
    // The job begins here, so that a file that cannot be written is known before the
    // program takes its pages for printed.
    if (!pages->painter().isActive()) return nullptr;
    return Ref<Graphics>(pages);
}
