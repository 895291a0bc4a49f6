/*
 * Installs its own WrappingTabBar as the tab bar and keeps it for wrappingTabBar.
 */
#include "widgets/PageControl.h"

#include "widgets/WrappingTabBar.h"

namespace orvana {

PageControl::PageControl(QWidget* parent) : QTabWidget(parent), m_tabBar(new WrappingTabBar(this))
{
    setTabBar(m_tabBar);
}

} // namespace orvana
