#pragma once

class QPrinter;
class QWidget;

namespace orvana {

// Answers in place of the platform's print dialog.
class PrintDialogStandIn {
public:
    virtual ~PrintDialogStandIn() = default;
    // true for OK, after applying the choices made to printer; false for Cancel, leaving it as it was.
    virtual bool exec(QPrinter& printer, QWidget* parent) = 0;
};

} // namespace orvana
