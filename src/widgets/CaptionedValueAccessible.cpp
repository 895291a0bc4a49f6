#include "widgets/CaptionedValueAccessible.h"

#include <QLabel>
#include <QPointer>
#include <QVariant>

namespace orvana {

namespace {

constexpr char kCaption[] = "orvanaCaption";
constexpr char kValues[] = "orvanaCaptionFor";

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className != QLatin1String(QLabel::staticMetaObject.className()) || !object)
        return nullptr;
    if (!object->property(kCaption).isValid() && !object->property(kValues).isValid())
        return nullptr;
    return new CaptionedValueAccessible(static_cast<QLabel*>(object));
}

} // namespace

CaptionedValueAccessible::CaptionedValueAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

void CaptionedValueAccessible::relate(QLabel* caption, QLabel* value)
{
    static const bool installed = (QAccessible::installFactory(&Factory), true);
    Q_UNUSED(installed);
    value->setProperty(kCaption, QVariant::fromValue(static_cast<QObject*>(caption)));
    QVariantList values = caption->property(kValues).toList();
    values.append(QVariant::fromValue(static_cast<QObject*>(value)));
    caption->setProperty(kValues, values);
    // Qt's own interface may have been made already (by an event of the window's set-up): it is replaced.
    for (QLabel* label : {caption, value}) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(label);
        if (face && !dynamic_cast<CaptionedValueAccessible*>(face))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
    }
}

QString CaptionedValueAccessible::text(QAccessible::Text t) const
{
    const QString own = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && own.isEmpty())
        return static_cast<const QLabel*>(widget())->text();
    return own;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
CaptionedValueAccessible::relations(QAccessible::Relation match) const
{
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found = QAccessibleWidget::relations(match);
    if (match & QAccessible::Label) {
        if (auto* caption = widget()->property(kCaption).value<QObject*>()) {
            if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(caption))
                found.append({face, QAccessible::Label});
        }
    }
    if (match & QAccessible::Labelled) {
        const QVariantList values = widget()->property(kValues).toList();
        for (const QVariant& value : values) {
            if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(value.value<QObject*>()))
                found.append({face, QAccessible::Labelled});
        }
    }
    return found;
}

} // namespace orvana
