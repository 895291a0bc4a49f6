#pragma once

#include "components/Services.h"
#include "support/QueuedMessageBoxes.h"

#include <QStringList>

#include <memory>

namespace orvana::test {

// The program's services as a test runs them: message boxes that answer from a queue and record what they
// were asked, a sound player that records the sounds it was asked to play instead of playing them, and
// printing with the given printer source and print dialog.
class TestServices {
public:
    explicit TestServices(PrintDoubles print = {});

    Services& services() { return m_services; }
    operator Services&() { return m_services; }
    QueuedMessageBoxes& boxes() { return *m_boxes; }

    // The sounds asked for since the last clearPlayed(), by name ("sound1").
    QStringList played() const { return *m_played; }
    void clearPlayed() { m_played->clear(); }

private:
    std::shared_ptr<QStringList> m_played = std::make_shared<QStringList>();
    QueuedMessageBoxes* m_boxes;
    Services m_services;
};

} // namespace orvana::test
