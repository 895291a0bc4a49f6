// Prints the main window's report to a PDF, through the same course as "&Print the Results": the main
// window's results for a chosen day, the name prompt, the print dialog and the print module. Only the
// answers to the two prompts and the printer (a PDF file) are given in advance, since a screenshot run
// has no printer and nobody to type; so the report is asked for as the button asks for it, with those
// stand-ins. Used by tools/screenshots.sh.
//   orvana_report_pdf <output.pdf> [name] [first day of last period as yyyy-mm-dd] [today as yyyy-mm-dd]
#include "components/Appearance.h"
#include "components/Clock.h"
#include "components/DateConversion.h"
#include "components/ErrorBox.h"
#include "components/MessageBoxes.h"
#include "components/PrintDoubles.h"
#include "components/Services.h"
#include "support/QueuedMessageBoxes.h"
#include "ui/main/TOrvanaForm.h"
#include "ui/print/ReportPrinter.h"
#include "widgets/MonthCalendar.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPageSize>
#include <QPrinter>
#include <cstdio>

namespace {

// The print dialog confirmed as it opens, with the printer's settings as they are.
class ConfirmedPrintDialog : public orvana::PrintDialogStandIn {
public:
    bool exec(QPrinter&, QWidget*) override { return true; }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output.pdf> [name] [yyyy-mm-dd] [today yyyy-mm-dd]\n", argv[0]);
        return 2;
    }
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString name = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("Anna");
    const QDate lmp = argc > 3 ? QDate::fromString(QString::fromLatin1(argv[3]), Qt::ISODate) : QDate(2026, 3, 2);
    const QDate today = argc > 4 ? QDate::fromString(QString::fromLatin1(argv[4]), Qt::ISODate) : QDate(2026, 7, 15);
    if (!lmp.isValid() || !today.isValid()) {
        std::fprintf(stderr, "dates are written yyyy-mm-dd\n");
        return 2;
    }

    orvana::InstallFontSubstitutions();
    orvana::InstallDesignedAppearance();
    const orvana::DateValue todayValue = orvana::ToDateValue(today);
    orvana::Clock::setTodayProvider([todayValue] { return todayValue; });
    orvana::PrintDoubles doubles;
    doubles.printerSource = [output] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setOutputFileName(output);
        return printer;
    };
    doubles.dialog = std::make_shared<ConfirmedPrintDialog>();
    auto queued = std::make_unique<orvana::test::QueuedMessageBoxes>();
    orvana::test::QueuedMessageBoxes& boxes = *queued;
    orvana::Services services({std::move(queued), {}, std::move(doubles)});
    boxes.setNextInput(name);
    // Should the report fail, its error box answers at once instead of waiting for a click.
    boxes.setNextAnswer(orvana::MessageBoxes::Answer::Ok);

    orvana::TOrvanaForm form(services);
    // The day is picked with a click on the calendar, as a user would; the report is then asked for with the
    // window's results, as its button does.
    auto* calendar = form.findChild<orvana::MonthCalendar*>(QStringLiteral("MCal"));
    if (!calendar) {
        std::fprintf(stderr, "the main window has no MCal\n");
        return 1;
    }
    calendar->setDate(orvana::ToDateValue(lmp)); // its month on show
    const QPointF cell = calendar->dayRect(lmp).center();
    QMouseEvent press(QEvent::MouseButtonPress, cell, calendar->mapToGlobal(cell), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(calendar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, cell, calendar->mapToGlobal(cell), Qt::LeftButton, {}, {});
    QApplication::sendEvent(calendar, &release);
    orvana::RunGuarded(boxes, &form,
                       [&] { orvana::ReportPrinter::printReport(services, &form, form.moduleState().results); });

    // A failure shows in the standard error box, which the prepared answers record instead.
    for (const orvana::test::QueuedMessageBoxes::Request& request : boxes.takeRequests()) {
        if (request.kind != orvana::MessageBoxes::Kind::Input)
            std::fprintf(stderr, "%s\n", qPrintable(request.text));
    }
    return QFileInfo(output).size() > 0 ? 0 : 1;
}
