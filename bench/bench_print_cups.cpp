#include "components/Appearance.h"
#include "components/ErrorBox.h"
#include "components/MessageBoxes.h"
#include "components/PrinterTextDevice.h"
#include "components/Printing.h"
#include "gestation/GestationResults.h"
#include "support/CupsServer.h"
#include "support/QueuedPrintDialog.h"
#include "support/TestServices.h"
#include "ui/print/ReportPrinter.h"
#include "ui/print/ResultsReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

using namespace orvana;

namespace {

const DateValue kToday = DateFromCivil(2009, 8, 5);

std::unique_ptr<test::CupsServer> server;

GestationResults exampleResults()
{
    return ComputeGestation(DateFromCivil(2009, 5, 25), kToday, true);
}

// Calls shown whenever a print dialog comes on screen.
class DialogWatch : public QObject {
public:
    explicit DialogWatch(std::function<void(QDialog&)> shown) : m_shown(std::move(shown))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* const dialog = qobject_cast<QPrintDialog*>(watched))
                m_shown(*dialog);
        }
        return false;
    }

private:
    std::function<void(QDialog&)> m_shown;
};

} // namespace

// From the print dialog's OK to the job accepted by a local CUPS server, as the print button runs it: the
// report laid out as a PDF and handed over off the GUI thread, every answer checked.
static void BM_DialogOkToJobAccepted(benchmark::State& state)
{
    const GestationResults results = exampleResults();
    const auto dialog = std::make_shared<test::QueuedPrintDialog>();
    test::TestServices fakes(PrintDoubles{{}, dialog, std::chrono::seconds(15)});
    for (auto _ : state) {
        QElapsedTimer sinceOk;
        fakes.boxes().setNextInput(QStringLiteral("Jane Doe"));
        dialog->accept([&](QPrinter&) { sinceOk.start(); });
        RunGuarded(fakes.boxes(), nullptr, [&] { ReportPrinter::printReport(fakes, nullptr, results); });
        // Once the dialog has been answered, the job is under way until the server has taken it; a failure
        // ends it at once.
        QString failure;
        int shown = 0;
        while (failure.isEmpty() && ((shown += dialog->takeShownCount()) == 0 || fakes.services().printing()->busy())) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            for (const test::QueuedMessageBoxes::Request& request : fakes.boxes().takeRequests()) {
                if (request.kind == MessageBoxes::Kind::StandardError)
                    failure = request.text;
            }
        }
        state.SetIterationTime(static_cast<double>(sinceOk.nsecsElapsed()) / 1e9);
        if (!failure.isEmpty())
            state.SkipWithError(failure.toUtf8().constData());
    }
}
BENCHMARK(BM_DialogOkToJobAccepted)->UseManualTime()->Unit(benchmark::kMillisecond);

// From the click (the name prompt answered) to the platform's print dialog on screen, the printer looked up
// on a local CUPS server on the way. The dialog is cancelled as soon as it shows.
static void BM_ClickToDialogShown(benchmark::State& state)
{
    const GestationResults results = exampleResults();
    test::TestServices fakes(PrintDoubles{{}, nullptr, std::chrono::seconds(15)});
    QElapsedTimer sinceClick;
    qint64 shownAfter = -1;
    bool closed = false;
    DialogWatch watch([&](QDialog& dialog) {
        shownAfter = sinceClick.nsecsElapsed();
        QObject::connect(&dialog, &QDialog::finished, [&] { closed = true; });
        QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
    });
    for (auto _ : state) {
        shownAfter = -1;
        closed = false;
        fakes.boxes().setNextInput(QStringLiteral("Jane Doe"));
        sinceClick.start();
        RunGuarded(fakes.boxes(), nullptr, [&] { ReportPrinter::printReport(fakes, nullptr, results); });
        QString failure;
        while (failure.isEmpty() && !closed) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            for (const test::QueuedMessageBoxes::Request& request : fakes.boxes().takeRequests()) {
                if (request.kind == MessageBoxes::Kind::StandardError)
                    failure = request.text;
            }
        }
        state.SetIterationTime(static_cast<double>(shownAfter) / 1e9);
        if (!failure.isEmpty())
            state.SkipWithError(failure.toUtf8().constData());
    }
}
BENCHMARK(BM_ClickToDialogShown)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same report through Qt's own CUPS output, for comparison: drawn on the printer, which hands the job
// over on the GUI thread when drawing ends, without telling whether the server took it.
static void BM_QtOwnCupsOutput(benchmark::State& state)
{
    const GestationResults results = exampleResults();
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    for (auto _ : state) {
        PrinterTextDevice device;
        device.open(&printer);
        ResultsReport::write(device, QStringLiteral("Jane Doe"), results, kToday);
        device.close();
    }
}
BENCHMARK(BM_QtOwnCupsOutput)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // CUPS_SERVER must name the server of this run before anything asks for printers.
    server = std::make_unique<test::CupsServer>();
    InstallFontSubstitutions();
    if (!server->isRunning() || !server->addFileQueue(QStringLiteral("pdf"), server->folder() + "/printed.pdf") ||
        !server->setDefault(QStringLiteral("pdf"))) {
        qCritical("No CUPS server could be started:\n%s", qPrintable(server->errorLog()));
        return 1;
    }
    // An office's server: the dialog lists every queue, and the lookup must not slow down with them.
    const int queues = qEnvironmentVariableIntValue("ORVANA_BENCH_QUEUES");
    for (int i = 1; i < queues; ++i) {
        const QString name = QStringLiteral("queue%1").arg(i, 3, 10, QLatin1Char('0'));
        if (!server->addFileQueue(name, server->folder() + QLatin1Char('/') + name + QStringLiteral(".pdf"))) {
            qCritical("The queue %s could not be added:\n%s", qPrintable(name), qPrintable(server->errorLog()));
            return 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server.reset();
    return 0;
}
