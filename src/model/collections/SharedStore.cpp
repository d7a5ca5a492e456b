/*
 * Finds the shared owner of an object by climbing its parents, and puts off dropping such an owner
 * until the event loop deletes a carrier object.
 */
#include "SharedStore.h"

#include "ListCollection.h"

std::shared_ptr<SharedStore> SharedStore::create()
{
    return std::shared_ptr<SharedStore>(new SharedStore);
}

void SharedStore::releaseLater(std::shared_ptr<const void> holder)
{
    class Release : public QObject
    {
    public:
        explicit Release(std::shared_ptr<const void> holder) : m_holder(std::move(holder)) {}

    private:
        std::shared_ptr<const void> m_holder;
    };
    (new Release(std::move(holder)))->deleteLater();
}

std::shared_ptr<const void> SharedStore::holderOf(const QVariant &value)
{
    for (QObject *object = value.value<QObject *>(); object; object = object->parent()) {
        if (auto *collection = qobject_cast<ListCollection *>(object)) {
            // A collection that no shared_ptr owns gives an empty lock here; the climb then goes
            // on, since a parent may still be shared.
            if (auto shared = collection->weak_from_this().lock())
                return shared;
        } else if (auto *store = qobject_cast<SharedStore *>(object)) {
            return store->shared_from_this();
        }
    }
    return {};
}
