/*
 * Builds the print targets that print through Qt alone. A PrintTarget owns its QPrinter. The
 * direct variant draws onto that printer and reports success once drawing returns. pdfFile sets up
 * a PDF printer and wraps it the same way.
 */
#include "components/print/PrintTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>

namespace orvana {

namespace {

class DirectPrintTarget final : public PrintTarget {
public:
    using PrintTarget::PrintTarget;

    // Qt's output tells nothing of the job once handed over.
    void print(const Draw& draw, Done done, Later /*later*/) override { drawDirectly(printer(), draw, done); }

    // The job runs on the printer object itself, so that object stays held for as long as the job
    // runs.
    bool jobHoldsPrinter() const override { return true; }
};

} // namespace

PrintTarget::PrintTarget(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}

PrintTarget::~PrintTarget() = default;

std::unique_ptr<PrintTarget> PrintTarget::direct(std::unique_ptr<QPrinter> printer)
{
    return std::unique_ptr<PrintTarget>(new DirectPrintTarget(std::move(printer)));
}

std::unique_ptr<PrintTarget> PrintTarget::pdfFile()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    // The default file name is translated, so it follows the user's language, and is placed in the
    // home folder.
    printer->setOutputFileName(QDir::home().filePath(QCoreApplication::translate("PrintTarget", "Orvana report.pdf")));
    return direct(std::move(printer));
}

void PrintTarget::drawDirectly(QPrinter& printer, const Draw& draw, const Done& done)
{
    draw(PrintPage{printer, [&printer] {
                       // The state is read afresh on each call, so a printer that fails partway
                       // through the document is seen.
                       return printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted;
                   }});
    // Done always gets an empty failure here: anything draw raises leaves before this line.
    done(QString());
}

} // namespace orvana
