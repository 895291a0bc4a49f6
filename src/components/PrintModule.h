#pragma once

#include <QtPlugin>

class QString;
class QWidget;

namespace orvana {

struct GestationResults;

// The root object of the orvana_print module, which brings Qt PrintSupport with it.
class PrintModule {
public:
    virtual ~PrintModule() = default;
    // Prints the report for a name: the print dialog, then one job on the chosen printer. Cancel in the dialog
    // ends silently; failures raise OrvanaError.
    virtual void printReport(QWidget* parent, const QString& name, const GestationResults& results) = 0;
};

} // namespace orvana

Q_DECLARE_INTERFACE(orvana::PrintModule, "example.quillmere.Orvana.PrintModule/1.0")
