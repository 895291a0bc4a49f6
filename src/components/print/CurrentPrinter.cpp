/*
 * Keeps one printer target for the whole process in a function-local static state, so settings
 * made on it carry from one report to the next. lookUp takes the printer from a test source, from
 * the CUPS server off the GUI thread, or from Qt's printer list. It reuses the kept target
 * whenever the printer found has the same name. keep registers dropPrinter once, so the target is
 * released when the application object goes.
 */
#include "components/print/CurrentPrinter.h"

#include "components/print/PrintTarget.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

#ifdef ORVANA_HAVE_CUPS
#include "components/print/BackgroundCall.h"
#include "components/print/CupsClient.h"
#include "components/print/CupsPrintTarget.h"
#endif

namespace orvana {

namespace {

// sourceTried makes a source run once per setSource; cleanupRegistered makes the post routine be
// added only once.
struct State {
    CurrentPrinter::Source source;
    std::shared_ptr<PrintTarget> target;
    bool sourceTried = false;
    bool cleanupRegistered = false;
};

State& state()
{
    static State s;
    return s;
}

// A printer talks to the platform's print support, which is gone once the application object is.
void dropPrinter()
{
    state().target.reset();
}

// A null target clears the one kept; only a non-null target registers the cleanup.
void keep(std::shared_ptr<PrintTarget> target)
{
    State& s = state();
    s.target = std::move(target);
    if (s.target && !s.cleanupRegistered) {
        qAddPostRoutine(dropPrinter);
        s.cleanupRegistered = true;
    }
}

// False while nothing is kept; otherwise printers match by name alone.
bool isKept(const QString& printerName)
{
    return state().target && state().target->printer().printerName() == printerName;
}

std::unique_ptr<QPrinter> printerNamed(const QString& name)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // A name the system does not know yields no printer, which keep turns into no kept target.
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

} // namespace

void CurrentPrinter::lookUp(Found found)
{
    State& s = state();
    if (s.source) {
        // Later lookups hand back the same result, even a null one, until setSource is called
        // again.
        if (!s.sourceTried) {
            s.sourceTried = true;
            std::unique_ptr<QPrinter> printer = s.source();
            keep(printer ? std::shared_ptr<PrintTarget>(PrintTarget::direct(std::move(printer))) : nullptr);
        }
        found(s.target, QString());
        return;
    }

#ifdef ORVANA_HAVE_CUPS
    const QString preferred = s.target ? s.target->printer().printerName() : QString();
    RunInBackground<CupsClient::Lookup>(
        QCoreApplication::instance(), [preferred] { return CupsClient::findPrinter(preferred); },
        [found = std::move(found)](CupsClient::Lookup lookup) {
            // The target kept so far stays, so a later lookup can still prefer its name.
            if (lookup.printerName.isEmpty()) {
                found(nullptr, lookup.failure);
                return;
            }
            // Matching the kept name keeps its settings instead of building a fresh printer.
            if (!isKept(lookup.printerName)) {
                std::unique_ptr<QPrinter> printer = printerNamed(lookup.printerName);
                keep(printer ? std::make_shared<CupsPrintTarget>(std::move(printer)) : nullptr);
            }
            found(state().target, QString());
        });
#else
    // Qt's own printer list answers at once on these systems.
    const QStringList names = QPrinterInfo::availablePrinterNames();
    const bool lastStillThere = s.target && names.contains(s.target->printer().printerName());
    if (!lastStillThere) {
        const QString name = QPrinterInfo::defaultPrinterName();
        // No default printer clears the kept target, so found gets null.
        std::unique_ptr<QPrinter> printer = name.isEmpty() ? nullptr : printerNamed(name);
        keep(printer ? std::shared_ptr<PrintTarget>(PrintTarget::direct(std::move(printer))) : nullptr);
    }
    found(s.target, QString());
#endif
}

void CurrentPrinter::checkServer(std::function<void(bool answers)> answered)
{
#ifdef ORVANA_HAVE_CUPS
    if (!state().source) {
        RunInBackground<bool>(
            QCoreApplication::instance(),
            [] {
                // The wait is capped at two seconds even when the answer timeout is longer.
                return CupsClient::serverAnswers(
                    std::min<std::chrono::milliseconds>(CupsClient::answerTimeout(), std::chrono::seconds(2)));
            },
            std::move(answered));
        return;
    }
#endif
    answered(true);
}

std::shared_ptr<PrintTarget> CurrentPrinter::last()
{
    return state().target;
}

void CurrentPrinter::setSource(Source source)
{
    State& s = state();
    s.source = std::move(source);
    s.sourceTried = false;
    // The next lookUp then calls the new source, or asks the system again.
    s.target.reset();
}

} // namespace orvana
