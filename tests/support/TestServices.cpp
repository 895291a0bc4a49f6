/*
 * Builds the Services from test doubles: queued message boxes, whose raw pointer is kept for
 * boxes(), a factory whose sound backends all append to one shared list, and the print doubles
 * passed through unchanged.
 */
#include "support/TestServices.h"

#include "components/SoundBackend.h"

#include <QFileInfo>

namespace orvana::test {

namespace {

class RecordingSound : public SoundBackend {
public:
    explicit RecordingSound(std::shared_ptr<QStringList> played) : m_played(std::move(played)) {}
    // Only the name without folder and last suffix is kept: ":/x/sound1.wav" is recorded as
    // "sound1".
    void play(const QString& resourcePath) override { m_played->append(QFileInfo(resourcePath).completeBaseName()); }

private:
    std::shared_ptr<QStringList> m_played;
};

Services::Doubles doublesFor(const std::shared_ptr<QStringList>& played, QueuedMessageBoxes*& boxes, PrintDoubles print)
{
    auto queued = std::make_unique<QueuedMessageBoxes>();
    // The raw pointer is taken before ownership moves into Services.
    boxes = queued.get();
    return {std::move(queued), [played] { return std::make_unique<RecordingSound>(played); }, std::move(print)};
}

} // namespace

// m_played is declared before m_services, so the factory captures the live list; m_boxes is filled
// in while m_services is built.
TestServices::TestServices(PrintDoubles print) : m_services(doublesFor(m_played, m_boxes, std::move(print))) {}

} // namespace orvana::test
