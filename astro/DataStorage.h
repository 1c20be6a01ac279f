#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "astro/Retained.h"
#include "astro/Retainer.h"

namespace Astro {

class Object;

// Data an object keeps in a DataStorage, tagged with the object's cache
// stamp at the time it was made.
class ObjectCacheData : public Retained {
public:
    explicit ObjectCacheData(std::uint32_t stamp) noexcept : _cacheStamp(stamp) {}
    ~ObjectCacheData() override = default;

    std::uint32_t _cacheStamp;
};

// At most one piece of cached data per object, keyed by address and
// validated by the owner's cache stamp: asking with a different stamp drops
// the old data. Not synchronised: it belongs to one transform cache, which is
// used by one thread at a time.
class DataStorage {
public:
    template<typename T> class CustomCacheData : public ObjectCacheData {
    public:
        template<typename... Args>
        explicit CustomCacheData(std::uint32_t stamp, Args&&... args)
            : ObjectCacheData(stamp), _value(std::forward<Args>(args)...)
        {}

        T _value;
    };

    DataStorage() = default;
    DataStorage(const DataStorage&) = delete;
    DataStorage& operator=(const DataStorage&) = delete;

    // The retainer kept for `object` (inserted empty when there is none),
    // emptied first when it holds data of another stamp.
    Retainer<ObjectCacheData>& getCacheData(Object* object, std::uint32_t stamp);

    // The value kept for `object` at `stamp`, made from `args` when there is
    // none of type T at that stamp. Pass the object's current cache stamp.
    template<typename T, typename... Args> T& getCustomCacheData(Object* object, std::uint32_t stamp, Args&&... args)
    {
        Retainer<ObjectCacheData>& slot = getCacheData(object, stamp);
        if (auto* data = dynamic_cast<CustomCacheData<T>*>(slot.get()); data && data->_cacheStamp == stamp) {
            return data->_value;
        }
        auto* data = new CustomCacheData<T>(stamp, std::forward<Args>(args)...);
        slot = data;
        return data->_value;
    }

    std::size_t size() const noexcept { return _data.size(); }
    void clear() { _data.clear(); }

private:
    std::map<Object*, Retainer<ObjectCacheData>> _data;
};

} // namespace Astro
