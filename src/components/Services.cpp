#include "components/Services.h"

#include "components/MessageBoxes.h"
#include "components/ModuleLoader.h"
#include "components/PrintModule.h"
#include "components/Printing.h"
#include "components/UpdateModule.h"

#include <QCoreApplication>

namespace orvana {

namespace {

constexpr std::chrono::seconds kPrintShutdownBound{1};

} // namespace

Services::Services(Doubles doubles)
    : m_boxes(doubles.boxes ? std::move(doubles.boxes) : std::make_unique<MessageBoxes>()),
      m_sound(std::move(doubles.sound)), m_printDoubles(std::move(doubles.print))
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, &m_quitWatch, [this] { shutdown(); });
}

Services::~Services()
{
    shutdown();
}

Printing* Services::printing()
{
    if (!m_printTried && !m_shutDown) {
        m_printTried = true;
        if (auto* module = ModuleLoader::load<PrintModule>("orvana_print"))
            m_printing = module->createPrinting(*m_boxes, m_printDoubles);
    }
    return m_printing.get();
}

UpdateModule* Services::updateModule()
{
    if (!m_updateTried && !m_shutDown) {
        m_updateTried = true;
        m_update = ModuleLoader::load<UpdateModule>("orvana_update");
    }
    return m_update;
}

void Services::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // A print server that stopped answering keeps a call waiting until it notices that it is cancelled.
    if (m_printing) {
        m_printing->shutdown(kPrintShutdownBound);
        m_printing.reset();
    }
    m_sound.shutdown();
}

} // namespace orvana
