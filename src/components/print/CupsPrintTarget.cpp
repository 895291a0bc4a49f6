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

void CupsPrintTarget::print(const Draw& draw, Done done)
{
    QPrinter& target = printer();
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
    m_workers.run<QString>(
        [cups = m_cups, name, options, pdf = document.data()] { return cups.submitPdf(name, options, pdf); },
        std::move(done));
}

} // namespace orvana
