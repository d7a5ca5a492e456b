#pragma once

#include <QByteArray>
#include <QFile>
#include <QQuickItem>
#include <QString>

// What the UI tests share: their fixtures, and the items of a window found by object name.

inline QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(QUORVEX_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first visible item of that name at or below root, depth first.
inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

inline QString textOf(QQuickItem *item)
{
    return item ? item->property("text").toString() : QStringLiteral("<none>");
}
