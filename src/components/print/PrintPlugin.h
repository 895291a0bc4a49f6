/*
 * A Qt plugin that declares the PrintModule interface to Qt's plugin system; its one factory
 * method creates the Printing object.
 */
#pragma once

#include "components/PrintModule.h"

#include <QObject>

namespace orvana {

class PrintPlugin final : public QObject, public PrintModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "example.quillmere.Orvana.PrintModule/2.0")
    Q_INTERFACES(orvana::PrintModule)

public:
    std::unique_ptr<Printing> createPrinting(MessageBoxes& boxes, PrintDoubles doubles) override;
};

} // namespace orvana
