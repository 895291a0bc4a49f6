#pragma once

#include <QtPlugin>

class QString;
class QWidget;

namespace orvana {

class MessageBoxes;
struct GestationResults;

// The root object of the orvana_print module, which brings Qt PrintSupport with it.
class PrintModule {
public:
    virtual ~PrintModule() = default;
    // Prints the report for a name. The printer is looked up and the job handed over without holding up the
    // windows, so the call may return before the report is printed; the module shows every failure in the
    // standard error box itself.
    virtual void printReport(MessageBoxes& boxes, QWidget* parent, const QString& name,
                             const GestationResults& results) = 0;
};

} // namespace orvana

Q_DECLARE_INTERFACE(orvana::PrintModule, "example.quillmere.Orvana.PrintModule/1.0")
