#pragma once

#include "dates/DateValue.h"

class QString;

namespace orvana {

class PrinterTextDevice;
struct GestationResults;

// The printed report of the current results: a heading for the named mother, a greeting and eight result
// lines with empty lines between them, 19 lines in all; labels print in regular type, values in bold.
class ResultsReport {
public:
    // The dates are those the results computed from their lmpDate; the week and day texts are printed as the results
    // hold them. On the expected day and after it, the line of the weeks left is the window's own text for those
    // days instead.
    static void write(PrinterTextDevice& device, const QString& name, const GestationResults& results, DateValue today);
};

} // namespace orvana
