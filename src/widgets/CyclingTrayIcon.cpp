#include "widgets/CyclingTrayIcon.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace orvana {

namespace {

std::function<bool()>& AvailabilityProvider()
{
    static std::function<bool()> provider;
    return provider;
}

} // namespace

CyclingTrayIcon::CyclingTrayIcon(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &CyclingTrayIcon::advance);
}

CyclingTrayIcon::~CyclingTrayIcon()
{
    // The icon leaves the notification area with the program.
    if (m_tray)
        m_tray->hide();
}

// The notification area's icon is made the first time it is shown: making it asks the session bus whether a
// notification host is there, a wait nobody needs while the main window is coming up.
QSystemTrayIcon* CyclingTrayIcon::tray()
{
    if (m_tray)
        return m_tray;
    m_tray = new QSystemTrayIcon(this);
    m_tray->setToolTip(m_hint);
    m_tray->setContextMenu(m_popupMenu);
    if (m_iconIndex >= 0 && m_iconIndex < m_iconList.size())
        m_tray->setIcon(m_iconList.at(m_iconIndex));
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A click soon after the one before, at the same spot, comes as a double click: it is a click all the same
        // (the icon may have been gone and back in between).
        if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick)
            return;
        // The X11 notification area reports the press; a click is the press and the release over the icon, so
        // the release decides. Where the platform reports the click itself the button is already up.
        if (QGuiApplication::mouseButtons() & Qt::LeftButton) {
            if (!m_pressPending) {
                m_pressPending = true;
                qApp->installEventFilter(this);
            }
        } else {
            emit OnClick();
        }
    });
    return m_tray;
}

QString CyclingTrayIcon::hint() const
{
    return m_hint;
}

void CyclingTrayIcon::setHint(const QString& hint)
{
    m_hint = hint;
    if (m_tray)
        m_tray->setToolTip(hint);
}

void CyclingTrayIcon::setIconList(const QList<QIcon>& icons)
{
    m_iconList = icons;
    showIndex(0);
}

QIcon CyclingTrayIcon::currentIcon() const
{
    return m_iconIndex >= 0 && m_iconIndex < m_iconList.size() ? m_iconList.at(m_iconIndex) : QIcon();
}

void CyclingTrayIcon::setCycleInterval(int milliseconds)
{
    m_cycleInterval = milliseconds;
    m_timer->setInterval(milliseconds);
}

void CyclingTrayIcon::setCycleIcons(bool on)
{
    m_cycleIcons = on;
    m_timer->stop();
    showIndex(0);
    if (on && m_cycleInterval > 0)
        m_timer->start();
}

void CyclingTrayIcon::setIconVisible(bool visible)
{
    m_iconVisible = visible;
    // A desktop that refuses the icon leaves the program running without it.
    if (visible)
        tray()->setVisible(true);
    else if (m_tray)
        m_tray->setVisible(false);
}

void CyclingTrayIcon::setPopupMenu(QMenu* menu)
{
    m_popupMenu = menu;
    if (m_tray)
        m_tray->setContextMenu(menu);
}

QMenu* CyclingTrayIcon::popupMenu() const
{
    return m_popupMenu;
}

void CyclingTrayIcon::ShowMainWindow()
{
    if (!m_mainWindow)
        return;
    m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void CyclingTrayIcon::HideMainWindow()
{
    if (m_mainWindow)
        m_mainWindow->hide();
}

bool CyclingTrayIcon::isSystemTrayAvailable()
{
    if (const auto& provider = AvailabilityProvider())
        return provider();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CyclingTrayIcon::setAvailabilityProvider(std::function<bool()> provider)
{
    AvailabilityProvider() = std::move(provider);
}

bool CyclingTrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    // The icon's own window has the mouse grabbed from the press on, so the release comes to it.
    if (m_pressPending && event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton) {
            m_pressPending = false;
            qApp->removeEventFilter(this);
            const auto* iconWindow = static_cast<QWidget*>(watched);
            // Later, not while the icon's window is handling its event: bringing the window back removes the
            // icon and with it that window.
            if (iconWindow->rect().contains(release->position().toPoint()))
                QMetaObject::invokeMethod(this, &CyclingTrayIcon::OnClick, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void CyclingTrayIcon::advance()
{
    if (m_iconList.isEmpty())
        return;
    showIndex((m_iconIndex + 1) % m_iconList.size());
}

void CyclingTrayIcon::showIndex(int index)
{
    m_iconIndex = index;
    if (m_tray && index >= 0 && index < m_iconList.size())
        m_tray->setIcon(m_iconList.at(index));
}

} // namespace orvana
