#include "components/Appearance.h"
#include "components/PrinterTextDevice.h"
#include "gestation/GestationResults.h"
#include "ui/print/ResultsReport.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace orvana;

namespace {

// One job as the print button runs it once the dialog is confirmed, printed to a PDF file at the printer
// resolution of Qt's PDF output.
void printReport(benchmark::State& state, const QString& name)
{
    const DateValue today = DateFromCivil(2009, 8, 5);
    const GestationResults results = ComputeGestation(DateFromCivil(2009, 5, 25), today, true);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(dir.filePath(QStringLiteral("report.pdf")));
    for (auto _ : state) {
        PrinterTextDevice device;
        device.open(&printer);
        ResultsReport::write(device, name, results, today);
        device.close();
    }
}

} // namespace

static void BM_PrintReportToPdf(benchmark::State& state)
{
    printReport(state, QStringLiteral("Jane Doe"));
}
BENCHMARK(BM_PrintReportToPdf)->Unit(benchmark::kMillisecond);

// The longest name the prompt takes: the heading breaks over several lines.
static void BM_PrintReportLongestNameToPdf(benchmark::State& state)
{
    printReport(state, QStringLiteral("Maximiliana Wilhelmina ").repeated(12).left(255));
}
BENCHMARK(BM_PrintReportLongestNameToPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
