#include "components/Services.h"

#include "components/MessageBoxes.h"
#include "components/ModuleLoader.h"
#include "components/PrintModule.h"
#include "components/UpdateModule.h"

namespace orvana {

Services::Services(Doubles doubles)
    : m_boxes(doubles.boxes ? std::move(doubles.boxes) : std::make_unique<MessageBoxes>()),
      m_sound(std::move(doubles.sound))
{
}

Services::~Services()
{
    shutdown();
}

PrintModule* Services::printModule()
{
    if (!m_printTried && !m_shutDown) {
        m_printTried = true;
        m_print = ModuleLoader::load<PrintModule>("orvana_print");
    }
    return m_print;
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
    m_sound.shutdown();
}

} // namespace orvana
