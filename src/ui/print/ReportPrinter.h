#pragma once

#include "components/PrintDoubles.h"

#include <memory>

class QWidget;

namespace orvana {

class Printing;
struct GestationResults;

// The printed report behind the main window's "&Print the Results": asks for the expectant mother's name,
// then hands the report over to printing from the print module, which is loaded and made on the first
// report, so that print support stays off the start path. Printing lives as long as this does.
class ReportPrinter {
public:
    explicit ReportPrinter(PrintDoubles doubles = {});
    // Shuts printing down: whatever is still under way gives up and reports nothing.
    ~ReportPrinter();
    ReportPrinter(const ReportPrinter&) = delete;
    ReportPrinter& operator=(const ReportPrinter&) = delete;

    // results: the main window's last computation. Its dates follow from the calendar's date, and its week
    // and day texts are printed as they stand, not computed again. Cancel or an empty name at the prompt
    // ends silently, and so does Cancel in the print dialog. Failures reach the user in the standard error
    // box, those of the job itself once the printer layer has answered.
    void printReport(QWidget* parent, const GestationResults& results);

    // Null before the first report reached the print module.
    Printing* printing() const { return m_printing.get(); }

private:
    PrintDoubles m_doubles;
    std::unique_ptr<Printing> m_printing;
};

} // namespace orvana
