/*
 * Hands back the one slot kept for an object, dropping data whose stamp differs from the caller's.
 */
#include "astro/DataStorage.h"

namespace Astro {

Retainer<ObjectCacheData>& DataStorage::getCacheData(Object* object, std::uint32_t stamp)
{
    Retainer<ObjectCacheData>& slot = _data[object];
    if (ObjectCacheData* data = slot.get(); data && data->_cacheStamp != stamp) {
        slot = nullptr;
    }
    return slot;
}

} // namespace Astro
