#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace orvana {

class WrappingTabBar;

// What assistive technology sees of a WrappingTabBar: a page tab list whose tabs are where the bar paints
// them, row by row. Qt's own tab bar interface would report QTabBar's single row, partly outside the window.
class WrappingTabBarAccessible : public QAccessibleWidget {
public:
    explicit WrappingTabBarAccessible(WrappingTabBar* bar);
    ~WrappingTabBarAccessible() override;

    // Makes Qt's accessibility use this interface for every WrappingTabBar.
    static void install();

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;

private:
    WrappingTabBar* bar() const;

    mutable QHash<int, QAccessible::Id> m_tabs;
};

} // namespace orvana
