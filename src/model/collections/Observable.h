#pragma once

#include <QObject>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>

#include <atomic>
#include <type_traits>

// Base of records and application objects: every field change is announced twice, once
// through the property's own NOTIFY signal (for QML bindings) and once through
// propertyChange() with the field's name and both values (for generic observers).
class Observable : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QObject::QObject;

    // Goes up whenever a field of any observable changes, on any thread: whoever keeps
    // something made from fields can tell at no cost that it is still sound.
    static quint64 fieldChanges() { return s_fieldChanges.load(std::memory_order_relaxed); }

Q_SIGNALS:
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);

protected:
    // Stores value into field; when it differs, emits notify and propertyChange.
    // Texts compare by value and by absence (a null text differs from an empty one);
    // objects compare by identity.
    template<typename T, typename Owner>
    bool assign(T &field, const T &value, const char *name, void (Owner::*notify)())
    {
        if (same(field, value))
            return false;
        const QVariant oldValue = variantOf(field);
        field = value;
        s_fieldChanges.fetch_add(1, std::memory_order_relaxed);
        Q_EMIT(static_cast<Owner *>(this)->*notify)();
        Q_EMIT propertyChange(QString::fromLatin1(name), oldValue, variantOf(value));
        return true;
    }

private:
    static inline std::atomic<quint64> s_fieldChanges = 0;

    // A field held in a form of its own (CompactText) is told as the text it holds.
    template<typename T>
    static QVariant variantOf(const T &value)
    {
        if constexpr (requires { value.toString(); })
            return QVariant(value.toString());
        else
            return QVariant::fromValue(value);
    }

    template<typename T>
    static bool same(const T &a, const T &b)
    {
        if constexpr (std::is_same_v<T, QString>)
            return a == b && a.isNull() == b.isNull();
        else
            return a == b;
    }
};
