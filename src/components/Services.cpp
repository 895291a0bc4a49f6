/*
 * Loads the optional print and update modules on first use, each at most once, and keeps what they
 * make until shutdown. Web update components are held through guarded pointers, so ones already
 * deleted elsewhere are skipped. Shutdown cancels and deletes the remaining updates, then ends
 * printing within a bound, then stops sound.
 */
#include "components/Services.h"

#include "components/MessageBoxes.h"
#include "components/ModuleLoader.h"
#include "components/PrintModule.h"
#include "components/Printing.h"
#include "components/UpdateModule.h"
#include "components/WebUpdate.h"

#include <QWidget>

namespace orvana {

namespace {

constexpr std::chrono::seconds kPrintShutdownBound{1};

} // namespace

// An empty boxes double is replaced by the real message boxes, so m_boxes is never null.
Services::Services(Doubles doubles)
    : m_boxes(doubles.boxes ? std::move(doubles.boxes) : std::make_unique<MessageBoxes>()),
      m_sound(std::move(doubles.sound)), m_printDoubles(std::move(doubles.print))
{
}

Services::~Services()
{
    shutdown();
}

Printing* Services::printing()
{
    if (!m_printTried && !m_shutDown) {
        // Marked before loading, so a module that fails to load is not tried again.
        m_printTried = true;
        if (auto* module = ModuleLoader::load<PrintModule>("orvana_print"))
            m_printing = module->createPrinting(*m_boxes, m_printDoubles);
    }
    return m_printing.get();
}

bool Services::isPrinting() const
{
    return m_printing && m_printing->busy();
}

WebUpdate* Services::createWebUpdate(const WebUpdateOptions& options, QWidget* window)
{
    if (m_shutDown)
        return nullptr;
    if (!m_updateTried) {
        m_updateTried = true;
        m_update = ModuleLoader::load<UpdateModule>("orvana_update");
    }
    if (!m_update)
        return nullptr;
    WebUpdate* update = m_update->createWebUpdate(options, window);
    // Drops guards whose component was already deleted, so the list does not grow with each update
    // made.
    m_webUpdates.removeAll(nullptr);
    m_webUpdates.append(update);
    return update;
}

void Services::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // A check under way stops its transfer and removes a file it has only partly received.
    for (const QPointer<WebUpdate>& update : std::exchange(m_webUpdates, {})) {
        if (update) {
            update->cancel();
            delete update.data();
        }
    }
    // A print server that stopped answering keeps a call waiting until it notices that it is cancelled.
    if (m_printing) {
        m_printing->shutdown(kPrintShutdownBound);
        m_printing.reset();
    }
    m_sound.shutdown();
}

} // namespace orvana
