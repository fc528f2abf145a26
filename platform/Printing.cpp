#include "platform/Printing.h"

#include "platform/FileSystem.h"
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
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Marks a file as one a running print writes: the sweep of a later print leaves it be.
void HoldForPrint(int fd) {
    ::flock(fd, LOCK_EX | LOCK_NB);
}

// Whether a file opened for the sweep is a print's leftover: a plain file of this user's
// that no running print holds (the lock is a shared one, which the read-only descriptor
// can take also where locks need a descriptor open for writing).
bool Abandoned(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
           ::flock(fd, LOCK_SH | LOCK_NB) == 0;
}

// Deletes what a print of `finalPath` killed before its rename left beside the file: the
// writer's temporaries of that name that no running print holds. Other names, and
// temporaries of other files, stay.
void SweepLeftovers(const std::string& finalPath) {
    const std::string name = std::filesystem::path(finalPath).filename();
    const FileSystem::OpenFile folder(
        ::open(FileSystem::FolderOf(finalPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0) return;
    std::vector<std::string> leftovers;
    FileSystem::ListFolder(folder.fd, [&](std::string_view entry) {
        if (FileSystem::IsTemporaryFor(entry, name)) leftovers.emplace_back(entry);
    });
    for (const std::string& leftover : leftovers) {
        // Never through a link, and a pipe does not hold up the open.
        const FileSystem::OpenFile file(
            ::openat(folder.fd, leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (file.fd >= 0 && Abandoned(file.fd)) ::unlinkat(folder.fd, leftover.c_str(), 0);
    }
}

// A name of the writer's for a temporary of `finalName`: its pattern with the random part
// filled in.
std::string TemporaryName(const std::string& finalName) {
    static const char characters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = FileSystem::TemporaryNamePattern(finalName);
    std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, sizeof characters - 2);
    for (size_t x = name.rfind('-') + 1; x < name.size(); ++x)
        name[x] = characters[pick(random)];
    return name;
}

// The file a PDF is written to until every page is done, which then takes the place of
// the one chosen: a print cancelled, broken off or killed never leaves a part of a file
// where the finished one was to be, and a file of that name that was there before stays
// as it was. The pages go to a file without a name in the chosen folder, which a killed
// print leaves nowhere (the system frees it with the process), and which is given the
// chosen name only when it is whole. Where the folder's file system has no nameless
// files, a temporary of the writer's beside the chosen file stands in. Whatever a print
// killed half-way leaves under a name (that temporary, or the nameless file between its
// first name and its rename) is swept by the next print of the same file.
class PdfReplacement {
  public:
    // Nil when no file can be written in the folder of `finalPath`.
    static std::unique_ptr<PdfReplacement> Open(const std::string& finalPath) {
        auto pdf = std::unique_ptr<PdfReplacement>(new PdfReplacement(finalPath));
        struct stat existing {};
        if (::stat(finalPath.c_str(), &existing) == 0) {
            if (S_ISDIR(existing.st_mode)) return nullptr;
            pdf->keptMode_ = existing.st_mode & 07777;
        }
        SweepLeftovers(finalPath);
        const std::string folder = FileSystem::FolderOf(finalPath);
        pdf->fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (pdf->fd_ >= 0) {
            pdf->writePath_ = pdf->UnnamedPath();
            if (::access(pdf->writePath_.c_str(), W_OK) == 0) {
                HoldForPrint(pdf->fd_);
                return pdf;
            }
            ::close(pdf->fd_);
            pdf->fd_ = -1;
        } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return nullptr;
        }
        pdf->named_ = New<FolderItem>(finalPath)->CreateTextFile();
        if (!pdf->named_) return nullptr;
        pdf->writePath_ = pdf->named_->TemporaryPath();
        // The printer writes the temporary by its name; a descriptor of its own holds it.
        pdf->fd_ = ::open(pdf->writePath_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (pdf->fd_ >= 0) HoldForPrint(pdf->fd_);
        return pdf;
    }

    // Dropped before Commit: the pages are thrown away (an unnamed file with its
    // descriptor, a named temporary with its stream).
    ~PdfReplacement() {
        named_ = nullptr;
        if (fd_ >= 0) ::close(fd_);
    }
    PdfReplacement(const PdfReplacement&) = delete;
    PdfReplacement& operator=(const PdfReplacement&) = delete;

    // Where the printer writes the pages.
    const std::string& WritePath() const { return writePath_; }

    // Puts the finished file in place of the chosen one, safely on disk; false when it
    // could not be, the folder then as it was.
    bool Commit() {
        if (!named_) {
            // The unnamed file is synced here once, and a failure is final: the staged stream
            // below syncs a duplicate of its descriptor, the same open file, to which Linux does
            // not tell a failed write-back a second time.
            if (FileSystem::SyncFile(fd_, finalPath_) != 0) return false;
            // A file of the chosen name, there before or made meanwhile, is replaced the
            // staged way.
            if (!keptMode_ && PlacedNew()) return true;
            named_ = Staged();
        }
        return named_ && named_->Close();
    }

  private:
    explicit PdfReplacement(std::string finalPath) : finalPath_(std::move(finalPath)) {}

    std::string UnnamedPath() const { return "/proc/self/fd/" + std::to_string(fd_); }

    // Gives the synced unnamed file the chosen name, where no file has it yet.
    bool PlacedNew() const {
        if (::linkat(AT_FDCWD, UnnamedPath().c_str(), AT_FDCWD, finalPath_.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return false;
        FileSystem::SyncFolder(FileSystem::FolderOf(finalPath_));
        return true;
    }

    // The unnamed file under a fresh temporary name of the writer's, as the writer's own
    // stream, whose Close renames it over the old file in one step; nil when it cannot
    // be named.
    Ref<TextOutputStream> Staged() const {
        if (keptMode_ && ::fchmod(fd_, *keptMode_) != 0) return nullptr;
        const std::string folder = FileSystem::FolderOf(finalPath_);
        const std::string name = std::filesystem::path(finalPath_).filename();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string staged = FileSystem::JoinPath(folder, TemporaryName(name));
            if (::linkat(AT_FDCWD, UnnamedPath().c_str(), AT_FDCWD, staged.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return New<TextOutputStream>(staged, finalPath_, ::fcntl(fd_, F_DUPFD_CLOEXEC, 0));
            if (errno != EEXIST) return nullptr;
        }
        return nullptr;
    }

    std::string finalPath_;
    std::string writePath_;
    // The unnamed file, or the descriptor that holds the named temporary.
    int fd_ = -1;
    std::optional<mode_t> keptMode_;
    Ref<TextOutputStream> named_;
};

// Keeps the printer alive for as long as its page graphics (the printer is destroyed
// after the graphics, whose painter ends the job).
struct PrinterHolder {
    std::unique_ptr<QPrinter> printer;
};

// The pages of one print. EndPrint finishes them; pages released without it were
// abandoned by an error and are thrown away.
class PageGraphics : private PrinterHolder, public Graphics {
  public:
    PageGraphics(std::unique_ptr<QPrinter> p, int width, int height, std::unique_ptr<PdfReplacement> pdf,
                 std::string pdfPath, std::string documentName)
        : PrinterHolder{std::move(p)}, Graphics(printer.get(), width, height), pdf_(std::move(pdf)),
          pdfPath_(std::move(pdfPath)), documentName_(std::move(documentName)), started_(LayerClock::Now()) {}

    // Abandoned: a native job is taken back where the system can, a PDF is not written,
    // and nothing is told here, the error that broke the print off being told itself.
    ~PageGraphics() override {
        if (finished_) return;
        if (!pdf_) printer->abort();
        EndPainting();
        if (progressShown_) CurrentResponder().EndPrintProgress();
    }

    // Finishes the job and closes its progress; what the person must be told of the
    // outcome, or "" when the pages were printed as asked or cancelled as asked.
    std::string Finish() {
        if (finished_) return "";
        finished_ = true;
        if (cancelled_ && !pdf_) printer->abort();
        EndPainting();
        if (progressShown_) CurrentResponder().EndPrintProgress();
        if (pdf_) {
            if (cancelled_ || pdf_->Commit()) return "";
            return "The pages could not be printed to the file \"" + pdfPath_ + "\".";
        }
        // A cancelled printer job that the system could not take back prints what was
        // made before the cancel; the person is told so.
        if (cancelled_ && printer->printerState() != QPrinter::Aborted)
            return "Printing was cancelled after " +
                   (pagesMade_ == 1 ? std::string("1 page") : std::to_string(pagesMade_) + " pages") +
                   "; the printer may still print what was made before the cancel.";
        return "";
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
    std::unique_ptr<PdfReplacement> pdf_;
    std::string pdfPath_;
    std::string documentName_;
    long long started_;
    bool progressShown_ = false;
    bool finished_ = false;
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
    std::unique_ptr<PdfReplacement> pdf;
    if (destination.ToPDF()) {
        pdf = PdfReplacement::Open(destination.pdfFile);
        if (!pdf) return nullptr;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(pdf->WritePath()));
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
    auto pages = std::make_shared<PageGraphics>(std::move(printer), width, height, std::move(pdf),
                                                destination.pdfFile, documentName);
    // The job begins here, so that a file that cannot be written is known before the
    // program takes its pages for printed.
    if (!pages->painter().isActive()) return nullptr;
    return Ref<Graphics>(pages);
}

void EndPrint(Ref<Graphics>& pages) {
    auto* job = dynamic_cast<PageGraphics*>(pages.get());
    const std::string outcome = job ? job->Finish() : "";
    // The pages and their printer are gone before anyone is told.
    pages = nullptr;
    if (!outcome.empty()) MsgBox(outcome);
}
