#pragma once
// The page-setup and print dialogs, and the graphics of printed pages: 72 units to the
// inch from the top left of the printable area, each NextPage starting a new sheet. The
// pages go to a printer or to a PDF file and are finished by EndPrint.

#include "platform/Graphics.h"
#include "platform/PageLayout.h"
#include "platform/PrinterSetup.h"
#include "platform/Ref.h"

#include <string>

class QPrinter;

// Shows the page-setup dialog for `layout`; true when confirmed, `layout` then holding
// the choice.
bool ShowPageSetupDialog(PageLayout& layout);
// Shows the print dialog for `layout`; the graphics of the pages, or nil when cancelled.
// `documentName` names the print job and the PDF file the dialog suggests.
Ref<Graphics> ShowPrintDialog(const PageLayout& layout, const std::string& documentName = "");
// The print dialog for a printer setup, which takes the layout chosen in the dialog: the
// graphics of the pages (its size the setup's printable Width and Height), or nil when
// cancelled. Pages that cannot be printed where the user chose are told in a message
// and give nil too.
Ref<Graphics> OpenPrinterDialog(PrinterSetup& setup, const std::string& documentName = "");
// The graphics of the pages for a destination; nil when it cannot be printed to. A print
// that runs longer than half a second shows its progress, named after `documentName`,
// and may be cancelled there: the graphics is then Cancelled and its pages are thrown
// away (a PDF file is not written; a file of that name stays as it was).
Ref<Graphics> OpenPages(const PrintDestination& destination, const std::string& documentName = "");
// Ends a print: the job is finished (a PDF takes the place of the chosen file), its
// progress closed and `pages` released; then what went wrong, if anything, is told. A
// cancelled print ends here too. Pages released without EndPrint were broken off by an
// error: they are thrown away, nothing is written and nothing is told. Nil does nothing.
void EndPrint(Ref<Graphics>& pages);

// --- for the layer -------------------------------------------------------------------------
void ApplyLayout(QPrinter& printer, const PageLayout& layout);
PageLayout LayoutOf(const QPrinter& printer);
PrintDestination DestinationOf(const QPrinter& printer);
// The PDF file the print dialog suggests for a document: its name made a file name, in
// the user's home folder.
std::string SuggestedPDFPath(const std::string& documentName);
