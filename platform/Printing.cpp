#include "platform/Printing.h"

#include "platform/Interaction.h"
#include "platform/Text.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <memory>

namespace {
constexpr int PointsPerInch = 72;

// Keeps the printer alive for as long as its page graphics (the printer is destroyed
// after the graphics, whose painter ends the job).
struct PrinterHolder {
    std::unique_ptr<QPrinter> printer;
};

class PageGraphics : private PrinterHolder, public Graphics {
  public:
    PageGraphics(std::unique_ptr<QPrinter> p, int width, int height)
        : PrinterHolder{std::move(p)}, Graphics(printer.get(), width, height) {}
    ~PageGraphics() { EndPainting(); }
};
} // namespace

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

bool ShowPageSetupDialog(PageLayout& layout) {
    return CurrentResponder().PageSetup(layout);
}

Ref<Graphics> ShowPrintDialog(const PageLayout& layout) {
    std::optional<PrintDestination> destination = CurrentResponder().Print(layout);
    return destination ? OpenPages(*destination) : nullptr;
}

Ref<Graphics> OpenPages(const PrintDestination& destination) {
    auto printer = std::make_unique<QPrinter>();
    if (destination.ToPDF()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(destination.pdfFile));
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
    return Ref<Graphics>(std::make_shared<PageGraphics>(std::move(printer), width, height));
}
