#pragma once

#include "components/MessageBoxes.h"
#include "components/PrintDoubles.h"
#include "components/SoundPlayer.h"

#include <QList>
#include <QPointer>

#include <memory>

namespace orvana {

class PrintModule;
class Printing;
class UpdateModule;
class WebUpdate;
struct WebUpdateOptions;

// What outlives a window for the whole run: the message boxes, the sound player and the optional modules
// (sound, print, update) with whatever work they have under way. Made once in main and handed to the main
// window; main shuts it down when the application's event loop ends (aboutToQuit), so nothing of it runs on
// into the destruction of the windows, of the application object or of the process.
class Services {
public:
    // Stand-ins for tests; an empty member means the real thing.
    struct Doubles {
        std::unique_ptr<MessageBoxes> boxes;
        SoundPlayer::BackendFactory sound;
        PrintDoubles print;
    };

    explicit Services(Doubles doubles = {});
    // Shuts down if that has not happened yet.
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    MessageBoxes& boxes() { return *m_boxes; }
    SoundPlayer& sound() { return m_sound; }

    // Printing, made by the print module on first use; null when the module cannot be loaded (the loader
    // logs why) or after shutdown.
    Printing* printing();
    // Whether printing has a document being handed over to a printer now; never loads the print module.
    bool isPrinting() const;
    // A web update component made by the update module (loaded on first use), belonging to window, over which
    // its information dialog opens. A check it still has under way when the program ends is cancelled and the
    // component deleted, before the window goes. Null when the module cannot be loaded (the loader logs why)
    // or after shutdown.
    WebUpdate* createWebUpdate(const WebUpdateOptions& options, QWidget* window);

    // Ends the work under way and lets the modules' objects go, in this order: update, print, sound. Called
    // when the event loop ends, and by the destructor; a second call does nothing.
    void shutdown();
    bool isShutDown() const { return m_shutDown; }

private:
    std::unique_ptr<MessageBoxes> m_boxes;
    SoundPlayer m_sound;
    PrintDoubles m_printDoubles;
    bool m_printTried = false;
    std::unique_ptr<Printing> m_printing;
    bool m_updateTried = false;
    UpdateModule* m_update = nullptr;
    QList<QPointer<WebUpdate>> m_webUpdates;
    bool m_shutDown = false;
};

} // namespace orvana
