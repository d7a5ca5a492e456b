#pragma once

#include <QObject>
#include <QVariant>

#include <memory>

// Owns a graph of objects that point at each other freely (as QObject children). Whoever
// shows one of them holds the store, so the whole graph stays valid until the last holder
// lets go, however often the data it came from is replaced meanwhile.
class SharedStore : public QObject, public std::enable_shared_from_this<SharedStore>
{
    Q_OBJECT

public:
    static std::shared_ptr<SharedStore> create();

    // What keeps value's object alive: a shared collection itself, or the store that owns
    // the object. Empty for plain values and for objects that nothing shares.
    static std::shared_ptr<const void> holderOf(const QVariant &value);

    // Drops holder once the events posted so far, deferred deletions included, are handled.
    static void releaseLater(std::shared_ptr<const void> holder);

private:
    SharedStore() = default;
};
