#pragma once

#include "components/print/PrintTarget.h"

namespace orvana {

// A printer of the CUPS server. The document is laid out as a PDF of the printer's page, resolution and
// margins, the way Qt's own CUPS output would lay it out, and handed to the server off the GUI thread with
// every answer checked, so a refused job is reported and a slow server leaves the windows working.
class CupsPrintTarget final : public PrintTarget {
public:
    explicit CupsPrintTarget(std::unique_ptr<QPrinter> printer);

    void print(const Draw& draw, Done done) override;
    bool jobHoldsPrinter() const override { return false; }
};

} // namespace orvana
