#pragma once

class QWidget;

namespace orvana {

class Services;
struct GestationResults;

// The printed report behind the main window's "&Print the Results": asks for the expectant mother's name,
// then hands the report over to the program's printing, which the print module makes on the first report,
// so that print support stays off the start path.
class ReportPrinter {
public:
    // results: the main window's last computation. Its dates follow from the calendar's date, and its week
    // and day texts are printed as they stand, not computed again. Cancel or an empty name at the prompt
    // ends silently, and so does Cancel in the print dialog. Failures reach the user in the standard error
    // box, those of the job itself once the printer layer has answered.
    static void printReport(Services& services, QWidget* parent, const GestationResults& results);

    // Whether the program may end now, asked before it ends at the user's request: a report still being
    // handed over to the printer is given a short while to get there, then the user decides whether to quit
    // without it. A request made while this waits or asks is refused.
    static bool mayQuit(Services& services, QWidget* parent);
};

} // namespace orvana
