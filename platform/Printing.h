#pragma once
// The page-setup and print dialogs, and the graphics of printed pages: 72 units to the
// inch from the top left of the printable area, each NextPage starting a new sheet. The
// pages go to a printer or to a PDF file and are finished when the graphics is released.

#include "platform/Graphics.h"
#include "platform/PageLayout.h"
#include "platform/Ref.h"

class QPrinter;

// Shows the page-setup dialog for `layout`; true when confirmed, `layout` then holding
// the choice.
bool ShowPageSetupDialog(PageLayout& layout);
// Shows the print dialog for `layout`; the graphics of the pages, or nil when cancelled.
Ref<Graphics> ShowPrintDialog(const PageLayout& layout);
// The graphics of the pages for a destination; nil when it cannot be printed to.
Ref<Graphics> OpenPages(const PrintDestination& destination);

// --- for the layer -------------------------------------------------------------------------
void ApplyLayout(QPrinter& printer, const PageLayout& layout);
PageLayout LayoutOf(const QPrinter& printer);
PrintDestination DestinationOf(const QPrinter& printer);
