#include "widgets/WrappingTabBarAccessible.h"

#include "widgets/WrappingTabBar.h"

#include <QPointer>
#include <QWindow>

namespace orvana {

namespace {

// One tab: its name, where it is painted, whether it is the current one; pressing it makes it current.
class WrappedTabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    WrappedTabAccessible(WrappingTabBar* bar, int index) : m_bar(bar), m_index(index) {}

    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_bar.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name: {
            QString name = m_bar->tabText(m_index);
            // The access key's ampersand is not read out; a doubled one stands for itself.
            return name.replace(QLatin1String("&&"), QChar(0xFFFF))
                .remove(QLatin1Char('&'))
                .replace(QChar(0xFFFF), QLatin1Char('&'));
        }
        case QAccessible::Description:
        case QAccessible::Help:
            return m_bar->tabToolTip(m_index);
        default:
            return QString();
        }
    }

    QRect rect() const override
    {
        if (!isValid() || !m_bar->isVisible())
            return QRect();
        const QRect local = m_bar->wrappedTabRect(m_index);
        return QRect(m_bar->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = m_index == m_bar->currentIndex();
        s.focused = s.selected && m_bar->hasFocus();
        s.disabled = !m_bar->isTabEnabled(m_index);
        s.invisible = !m_bar->isVisible();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override
    {
        if (isValid() && name == pressAction())
            m_bar->setCurrentIndex(m_index);
    }

private:
    QPointer<WrappingTabBar> m_bar;
    int m_index;
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className == QLatin1String(WrappingTabBar::staticMetaObject.className()) && object && object->isWidgetType())
        return new WrappingTabBarAccessible(static_cast<WrappingTabBar*>(object));
    return nullptr;
}

} // namespace

WrappingTabBarAccessible::WrappingTabBarAccessible(WrappingTabBar* bar)
    : QAccessibleWidget(bar, QAccessible::PageTabList)
{
}

WrappingTabBarAccessible::~WrappingTabBarAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_tabs))
        QAccessible::deleteAccessibleInterface(id);
}

void WrappingTabBarAccessible::install()
{
    static const bool installed = (QAccessible::installFactory(&Factory), true);
    Q_UNUSED(installed);
}

WrappingTabBar* WrappingTabBarAccessible::bar() const
{
    return static_cast<WrappingTabBar*>(widget());
}

int WrappingTabBarAccessible::childCount() const
{
    return bar()->count();
}

QAccessibleInterface* WrappingTabBarAccessible::child(int index) const
{
    if (index < 0 || index >= bar()->count())
        return nullptr;
    if (const auto it = m_tabs.constFind(index); it != m_tabs.cend())
        return QAccessible::accessibleInterface(*it);
    auto* tab = new WrappedTabAccessible(bar(), index);
    m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
}

int WrappingTabBarAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    }
    return -1;
}

QAccessibleInterface* WrappingTabBarAccessible::childAt(int x, int y) const
{
    const int index = bar()->wrappedTabAt(bar()->mapFromGlobal(QPoint(x, y)));
    return index >= 0 ? child(index) : nullptr;
}

QString WrappingTabBarAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && bar()->currentIndex() >= 0)
        return child(bar()->currentIndex())->text(QAccessible::Name);
    return QAccessibleWidget::text(t);
}

} // namespace orvana
