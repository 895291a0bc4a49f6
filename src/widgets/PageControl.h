#pragma once

#include <QTabWidget>

namespace orvana {

class WrappingTabBar;

// Pages under tabs that wrap into several rows when they do not fit side by side.
class PageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit PageControl(QWidget* parent = nullptr);

    WrappingTabBar* wrappingTabBar() const { return m_tabBar; }

private:
    WrappingTabBar* m_tabBar;
};

} // namespace orvana
