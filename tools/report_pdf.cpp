// Prints the main window's report to a PDF, through the same course as "&Print the Results": the main
// window's results for a chosen day, the name prompt, the print dialog and the print module. Only the
// answers to the two prompts and the printer (a PDF file) are given in advance, since a screenshot run
// has no printer and nobody to type. Used by tools/screenshots.sh.
//   orvana_report_pdf <output.pdf> [name] [first day of last period as yyyy-mm-dd] [today as yyyy-mm-dd]
#include "components/Appearance.h"
#include "components/Clock.h"
#include "components/DateConversion.h"
#include "components/MessageBoxes.h"
#include "components/Services.h"
#include "components/print/CurrentPrinter.h"
#include "components/print/PrintDialog.h"
#include "support/QueuedMessageBoxes.h"
#include "ui/main/TOrvanaForm.h"
#include "widgets/MonthCalendar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPageSize>
#include <QPrinter>
#include <cstdio>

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
    orvana::CurrentPrinter::setSource([output] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setOutputFileName(output);
        return printer;
    });
    auto queued = std::make_unique<orvana::test::QueuedMessageBoxes>();
    orvana::test::QueuedMessageBoxes& boxes = *queued;
    orvana::Services services({std::move(queued), {}});
    boxes.setNextInput(name);
    orvana::PrintDialog::setNextAccept();
    // Should the report fail, its error box answers at once instead of waiting for a click.
    boxes.setNextAnswer(orvana::MessageBoxes::Answer::Ok);

    orvana::TOrvanaForm form(services);
    // The day is picked with a click on the calendar, then the button is pressed, as a user would.
    auto* calendar = form.findChild<orvana::MonthCalendar*>(QStringLiteral("MCal"));
    auto* print = form.findChild<QAbstractButton*>(QStringLiteral("PrintResultsButton"));
    if (!calendar || !print) {
        std::fprintf(stderr, "the main window has no MCal or PrintResultsButton\n");
        return 1;
    }
    calendar->setDate(orvana::ToDateValue(lmp)); // its month on show
    const QPointF cell = calendar->dayRect(lmp).center();
    QMouseEvent press(QEvent::MouseButtonPress, cell, calendar->mapToGlobal(cell), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(calendar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, cell, calendar->mapToGlobal(cell), Qt::LeftButton, {}, {});
    QApplication::sendEvent(calendar, &release);
    print->click();

    // A failure shows in the standard error box, which the prepared answers record instead.
    for (const orvana::test::QueuedMessageBoxes::Request& request : boxes.takeRequests()) {
        if (request.kind != orvana::MessageBoxes::Kind::Input)
            std::fprintf(stderr, "%s\n", qPrintable(request.text));
    }
    return QFileInfo(output).size() > 0 ? 0 : 1;
}
