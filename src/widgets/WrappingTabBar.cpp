#include "widgets/WrappingTabBar.h"

#include "widgets/WrappingTabBarAccessible.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolTip>

namespace orvana {

namespace {
constexpr int kTextPadding = 8; // on each side of a tab's caption
constexpr int kRowPadding = 4;  // above and below a caption
} // namespace

WrappingTabBar::WrappingTabBar(QWidget* parent) : QTabBar(parent)
{
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setExpanding(false);
    setDrawBase(false);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    WrappingTabBarAccessible::install();
}

int WrappingTabBar::rowHeight() const
{
    return fontMetrics().height() + 2 * kRowPadding;
}

int WrappingTabBar::tabWidth(int index) const
{
    return fontMetrics().horizontalAdvance(tabText(index)) + 2 * kTextPadding;
}

int WrappingTabBar::layoutWidth() const
{
    // Before the page control has placed the bar, its own width is not known yet: the parent's is.
    if (width() > 0 && isVisible())
        return width();
    return parentWidget() ? parentWidget()->width() : width();
}

WrappingTabBar::Layout WrappingTabBar::layoutFor(int width) const
{
    // Tabs fill rows in order; a tab that does not fit starts the next row.
    QList<QList<int>> rows;
    int used = 0;
    for (int i = 0; i < count(); ++i) {
        const int w = tabWidth(i);
        if (rows.isEmpty() || (used + w > width && !rows.last().isEmpty())) {
            rows.append(QList<int>());
            used = 0;
        }
        rows.last().append(i);
        used += w;
    }

    Layout layout;
    layout.rows = int(rows.size());
    layout.rects.resize(count());
    int currentRow = 0;
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].contains(currentIndex()))
            currentRow = r;
    const int h = rowHeight();
    for (int r = 0; r < rows.size(); ++r) {
        // The current tab's row goes to the bottom, next to the pages; the others keep their order above it.
        const int shown = r == currentRow ? layout.rows - 1 : (r < currentRow ? r : r - 1);
        int natural = 0;
        for (int i : rows[r])
            natural += tabWidth(i);
        // Several rows are stretched to the full width, so their ends line up.
        const int extra = layout.rows > 1 ? qMax(0, width - natural) : 0;
        int x = 0;
        for (int k = 0; k < rows[r].size(); ++k) {
            const int i = rows[r][k];
            int w = tabWidth(i) + extra / int(rows[r].size());
            if (k == rows[r].size() - 1 && layout.rows > 1)
                w = width - x;
            layout.rects[i] = QRect(x, shown * h, w, h);
            x += w;
        }
    }
    return layout;
}

int WrappingTabBar::rowCount() const
{
    return layoutFor(layoutWidth()).rows;
}

QRect WrappingTabBar::wrappedTabRect(int index) const
{
    const Layout layout = layoutFor(layoutWidth());
    return index >= 0 && index < layout.rects.size() ? layout.rects[index] : QRect();
}

int WrappingTabBar::wrappedTabAt(const QPoint& pos) const
{
    const Layout layout = layoutFor(layoutWidth());
    for (int i = 0; i < layout.rects.size(); ++i)
        if (layout.rects[i].contains(pos) && isTabEnabled(i))
            return i;
    return -1;
}

QSize WrappingTabBar::sizeHint() const
{
    const int w = layoutWidth();
    const int rows = qMax(1, layoutFor(w).rows);
    m_rowsInHint = rows;
    return {w, rows * rowHeight()};
}

QSize WrappingTabBar::minimumSizeHint() const
{
    return sizeHint();
}

void WrappingTabBar::resizeEvent(QResizeEvent* event)
{
    QTabBar::resizeEvent(event);
    if (rowCount() != m_rowsInHint)
        updateGeometry();
}

void WrappingTabBar::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    updateGeometry();
    update();
}

void WrappingTabBar::setHovered(int index)
{
    if (index == m_hovered)
        return;
    m_hovered = index;
    update();
}

bool WrappingTabBar::event(QEvent* event)
{
    // The base class tracks the mouse and its tooltips over its own single row; this bar does it over its rows.
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        setHovered(wrappedTabAt(static_cast<QHoverEvent*>(event)->position().toPoint()));
        return true;
    case QEvent::HoverLeave:
        setHovered(-1);
        return true;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = wrappedTabAt(help->pos());
        if (index >= 0 && !tabToolTip(index).isEmpty())
            QToolTip::showText(help->globalPos(), tabToolTip(index), this);
        else
            QToolTip::hideText();
        return true;
    }
    default:
        return QTabBar::event(event);
    }
}

void WrappingTabBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = wrappedTabAt(event->position().toPoint());
    if (index >= 0)
        setCurrentIndex(index);
    update();
}

void WrappingTabBar::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(wrappedTabAt(event->position().toPoint()));
}

void WrappingTabBar::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

// Where a tab stands in its row: the style draws the closing edge only on a row's last tab.
QStyleOptionTab::TabPosition WrappingTabBar::rowPosition(const Layout& layout, int index)
{
    const QRect rect = layout.rects[index];
    bool first = true;
    bool last = true;
    for (const QRect& other : layout.rects) {
        if (other.top() != rect.top() || other == rect)
            continue;
        if (other.left() < rect.left())
            first = false;
        else
            last = false;
    }
    if (first && last)
        return QStyleOptionTab::OnlyOneTab;
    return first ? QStyleOptionTab::Beginning : last ? QStyleOptionTab::End : QStyleOptionTab::Middle;
}

void WrappingTabBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const Layout layout = layoutFor(width());
    const QColor hotColor = palette().color(QPalette::Link);
    // The current tab last, so that it is drawn over its neighbours' edges.
    QList<int> order;
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex())
            order.append(i);
    if (currentIndex() >= 0)
        order.append(currentIndex());
    for (int i : order) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        option.rect = layout.rects[i];
        option.position = rowPosition(layout, i);
        option.selectedPosition = QStyleOptionTab::NotAdjacent;
        option.state &= ~QStyle::State_MouseOver;
        if (i == m_hovered) {
            option.state |= QStyle::State_MouseOver;
            option.palette.setColor(QPalette::WindowText, hotColor);
            option.palette.setColor(QPalette::ButtonText, hotColor);
        }
        if (i != currentIndex())
            option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }
}

} // namespace orvana
