#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace orvana {

// An icon in the notification area that can cycle through a list of pictures, and shows and hides the
// program's main window and its task-bar entry.
class CyclingTrayIcon : public QObject {
    Q_OBJECT

public:
    explicit CyclingTrayIcon(QObject* parent = nullptr);
    ~CyclingTrayIcon() override;

    // The tooltip.
    QString hint() const;
    void setHint(const QString& hint);

    // The pictures; the icon shows the first at once.
    QList<QIcon> iconList() const { return m_iconList; }
    void setIconList(const QList<QIcon>& icons);
    // The picture shown now, an index into the list.
    int iconIndex() const { return m_iconIndex; }
    QIcon currentIcon() const;

    // The period of cycling, in milliseconds.
    int cycleInterval() const { return m_cycleInterval; }
    void setCycleInterval(int milliseconds);

    // On: the first picture, then the next one every period, round the list, whether or not the icon is
    // in the notification area. Off: the advancing stops and the icon goes back to the first picture,
    // so that it never rests on an empty one.
    bool cycleIcons() const { return m_cycleIcons; }
    void setCycleIcons(bool on);

    // Adds the icon with its tooltip to the notification area, or removes it.
    bool iconVisible() const { return m_iconVisible; }
    void setIconVisible(bool visible);

    // Opened at the mouse pointer when the right button is pressed over the icon.
    void setPopupMenu(QMenu* menu);
    QMenu* popupMenu() const;

    // The window that ShowMainWindow and HideMainWindow act on.
    void setMainWindow(QWidget* window) { m_mainWindow = window; }
    // Out of the minimised state, visible, in front and active; its task-bar entry comes back with it.
    void ShowMainWindow();
    // Invisible, and with it its task-bar entry.
    void HideMainWindow();

    // Whether the desktop has a notification area at all. Tests may answer for it; an empty function
    // asks the desktop again.
    static bool isSystemTrayAvailable();
    static void setAvailabilityProvider(std::function<bool()> provider);

signals:
    // The left mouse button clicked on the icon.
    void OnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void advance();
    void showIndex(int index);

    QSystemTrayIcon* tray();

    QSystemTrayIcon* m_tray = nullptr;
    QTimer* m_timer;
    QString m_hint;
    QPointer<QMenu> m_popupMenu;
    QList<QIcon> m_iconList;
    int m_iconIndex = 0;
    int m_cycleInterval = 0;
    bool m_cycleIcons = false;
    bool m_iconVisible = false;
    QPointer<QWidget> m_mainWindow;
    // The icon was pressed with the left button and the release is awaited.
    bool m_pressPending = false;
};

} // namespace orvana
