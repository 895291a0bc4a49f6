#include "components/print/PrintTarget.h"

#include <QPrinter>

namespace orvana {

namespace {

class DirectPrintTarget final : public PrintTarget {
public:
    using PrintTarget::PrintTarget;

    // Qt's output tells nothing of the job once handed over.
    void print(const Draw& draw, Done done, Later /*later*/) override
    {
        QPrinter& page = printer();
        draw(PrintPage{page, [&page] {
                           return page.printerState() == QPrinter::Error || page.printerState() == QPrinter::Aborted;
                       }});
        done(QString());
    }

    bool jobHoldsPrinter() const override { return true; }
};

} // namespace

PrintTarget::PrintTarget(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}

PrintTarget::~PrintTarget() = default;

std::unique_ptr<PrintTarget> PrintTarget::direct(std::unique_ptr<QPrinter> printer)
{
    return std::unique_ptr<PrintTarget>(new DirectPrintTarget(std::move(printer)));
}

} // namespace orvana
