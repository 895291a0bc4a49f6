#pragma once

#include "components/PrintModule.h"

#include <QObject>

namespace orvana {

class PrintPlugin final : public QObject, public PrintModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "example.quillmere.Orvana.PrintModule/1.0")
    Q_INTERFACES(orvana::PrintModule)

public:
    void printReport(MessageBoxes& boxes, QWidget* parent, const QString& name,
                     const GestationResults& results) override;
};

} // namespace orvana
