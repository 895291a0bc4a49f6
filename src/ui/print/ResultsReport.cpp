#include "ui/print/ResultsReport.h"

#include "components/DateConversion.h"
#include "components/PrinterTextDevice.h"
#include "gestation/GestationResults.h"

#include <QString>

namespace orvana {

namespace {

using Style = PrinterTextDevice::FontStyle;
constexpr Style kRegular = PrinterTextDevice::Regular;
constexpr Style kBold = PrinterTextDevice::Bold;
constexpr Style kBoldItalic = PrinterTextDevice::Bold | PrinterTextDevice::Italic;

// A label in regular type and its date in bold, then the empty line below them.
void writeDateLine(PrinterTextDevice& device, const char* label, const char* pattern, DateValue date)
{
    device.write(QString::fromLatin1(label));
    device.setFontStyle(kBold);
    device.write(FormatDateText(pattern, date));
    device.endLine();
    device.setFontStyle(kRegular);
    device.endLine();
}

} // namespace

void ResultsReport::write(PrinterTextDevice& device, const QString& name, const GestationResults& results,
                          DateValue today)
{
    device.setFontName(QStringLiteral("Arial"));
    device.setFontSize(12);
    device.setFontStyle(kBold);
    device.write(QStringLiteral("Obstetric Printout for ") + name + QStringLiteral(", dated "));
    device.write(FormatDateText("dddd d mmmm yyyy", today));
    device.endLine();
    device.setFontStyle(kBoldItalic);
    device.endLine();
    device.write(QStringLiteral("Congratulations....."));
    device.endLine();
    device.setFontSize(10);
    device.setFontStyle(kRegular);
    device.endLine();

    writeDateLine(device, "First day of Last Period - ", "dddd d mmmm yyyy", results.lmpDate);
    writeDateLine(device, "Conception Date is on or around - ", "dd mmmm yyyy", results.conceptionDate);
    writeDateLine(device, "Your 2nd Trimester is expected to start on or around - ", "d mmmm yyyy",
                  results.secondTrimesterDate);
    writeDateLine(device, "Your 3rd Trimester is expected to start on or around - ", "d mmmm yyyy",
                  results.thirdTrimesterDate);

    device.write(QStringLiteral("Most babies will probably arrive between - "));
    device.setFontStyle(kBold);
    device.write(FormatDateText("d mmmm yyyy", results.arrivalFromDate));
    device.write(QStringLiteral(" and "));
    device.write(FormatDateText("d mmmm yyyy", results.arrivalToDate));
    device.endLine();
    device.setFontStyle(kRegular);
    device.endLine();

    device.write(QStringLiteral("At the moment, you are "));
    device.write(QString::fromStdString(results.weeksPregnantText) + QStringLiteral(" weeks and ") +
                 QString::fromStdString(results.daysPregnantText) + QStringLiteral(" days pregnant."));
    device.endLine();
    device.endLine();

    // On the day and after it there is no time left to count: the paper says what the window says.
    if (results.isDDay || results.isOverdue) {
        device.write(QString::fromStdString(results.leftLine));
    } else {
        device.write(QStringLiteral("You still have "));
        device.write(QString::fromStdString(results.weeksLeftText) + QStringLiteral(" weeks and ") +
                     QString::fromStdString(results.daysLeftText) + QStringLiteral(" days to that special Day!!!"));
    }
    device.endLine();
    device.endLine();

    device.setFontSize(12);
    device.setFontStyle(kBoldItalic);
    device.write(QStringLiteral("Your expected Delivery date is on or around "));
    device.write(FormatDateText("dddd d mmmm yyyy", results.deliveryDate));
    device.endLine();
}

} // namespace orvana
