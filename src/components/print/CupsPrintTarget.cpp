#include "components/print/CupsPrintTarget.h"

#include "components/print/PrintDialog.h"
#include "components/print/PrintWorkers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>

namespace orvana {

namespace {

constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(PrintDialog::kCupsOptionsProperty);

// How long a job handed over is followed: long enough for a printer to take a report of a page, or to show
// that it will not.
constexpr std::chrono::seconds kFollowFor{60};

// The job's options as Qt's own CUPS output sets them for the same printer settings.
CupsClient::Options jobOptions(QPrinter& printer)
{
    CupsClient::Options options;
    options.emplaceBack("media", printer.pageLayout().pageSize().key().toUtf8());
    const int copies = printer.copyCount();
    if (copies > 1) {
        options.emplaceBack("copies", QByteArray::number(copies));
        if (printer.collateCopies())
            options.emplaceBack("Collate", "True");
    }
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.emplaceBack("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplaceBack("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplaceBack("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplaceBack("sides", "two-sided-short-edge");
        break;
    }
    if (landscape)
        options.emplaceBack("landscape", "");
    const QStringList chosen = printer.printEngine()->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.emplaceBack(chosen[i].toUtf8(), chosen[i + 1].toUtf8());
    return options;
}

} // namespace

CupsPrintTarget::CupsPrintTarget(std::unique_ptr<QPrinter> printer, PrintWorkers& workers, CupsClient cups)
    : PrintTarget(std::move(printer)), m_workers(workers), m_cups(std::move(cups))
{
}

void CupsPrintTarget::print(const Draw& draw, Done done, Later later)
{
    QPrinter& target = printer();
    // Printed to a file in the dialog: no server takes part.
    if (target.outputFormat() == QPrinter::PdfFormat) {
        drawDirectly(target, draw, done);
        return;
    }
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&document);
        pdf.setResolution(target.resolution());
        pdf.setPageLayout(target.pageLayout());
        pdf.setTitle(target.docName());
        pdf.setCreator(QCoreApplication::applicationName());
        draw(PrintPage{pdf, {}});
    }
    const QString name = target.printerName();
    const CupsClient::Options options = jobOptions(target);
    // The workers outlive every call they deliver; this target may be replaced by another meanwhile.
    PrintWorkers& workers = m_workers;
    m_workers.run<CupsClient::Submission>(
        [cups = m_cups, name, options, pdf = document.data()] { return cups.submitPdf(name, options, pdf); },
        [&workers, cups = m_cups, name, done = std::move(done),
         later = std::move(later)](const CupsClient::Submission& submission) {
            done(submission.failure);
            if (!submission.failure.isEmpty() || !later)
                return;
            int told = 0;
            if (!submission.waiting.isEmpty()) {
                later(submission.waiting, false);
                told = CupsClient::FollowUp::Paused;
            }
            followJob(workers, cups, name, submission.job, std::chrono::steady_clock::now() + kFollowFor, told, later);
        });
}

void CupsPrintTarget::followJob(PrintWorkers& workers, const CupsClient& cups, const QString& name, int job,
                                std::chrono::steady_clock::time_point until, int told, const Later& later)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds::zero())
        return;
    workers.run<CupsClient::FollowUp>(
        [cups, name, job, left, told] { return cups.followJob(name, job, left, told); },
        [&workers, cups, name, job, until, told, later](const CupsClient::FollowUp& followUp) {
            using Kind = CupsClient::FollowUp::Kind;
            if (followUp.kind == Kind::Ended)
                return;
            later(followUp.text, followUp.kind == Kind::NotPrinted);
            // A job that waits may still come to an end without being printed: the user hears of that too.
            if (followUp.kind == Kind::Waiting)
                followJob(workers, cups, name, job, until, told | followUp.notice, later);
        });
}

} // namespace orvana
