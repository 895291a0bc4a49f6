#include "components/print/CurrentPrinter.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>

namespace orvana {

namespace {

struct State {
    CurrentPrinter::Source source;
    std::unique_ptr<QPrinter> printer;
    bool cleanupRegistered = false;
};

State& state()
{
    static State s;
    return s;
}

std::unique_ptr<QPrinter> systemDefaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

// A printer talks to the platform's print support, which is gone once the application object is.
void dropPrinter()
{
    state().printer.reset();
}

} // namespace

QPrinter* CurrentPrinter::get()
{
    State& s = state();
    if (!s.printer) {
        s.printer = s.source ? s.source() : systemDefaultPrinter();
        if (s.printer && !s.cleanupRegistered) {
            qAddPostRoutine(dropPrinter);
            s.cleanupRegistered = true;
        }
    }
    return s.printer.get();
}

void CurrentPrinter::setSource(Source source)
{
    state().source = std::move(source);
    state().printer.reset();
}

} // namespace orvana
