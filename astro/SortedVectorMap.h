#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Astro {

// An ordered map kept as two sorted arrays, keys apart from values. The
// transform cache holds a handful of entries per map (one per object or
// chain of the scene) and looks one up for every request: a scan of a few
// adjacent keys beats walking tree nodes scattered over the heap, and
// filing an existing key allocates nothing.
template<typename Key, typename Value, typename Less = std::less<Key>> class SortedVectorMap {
public:
    // The value filed under `key`, or null.
    Value* find(const Key& key)
    {
        const std::size_t i = lowerBound(key);
        return i < _keys.size() && !_less(key, _keys[i]) ? &_values[i] : nullptr;
    }

    // Files `value` under `key`, replacing any value there; keeps the keys in order.
    void insertOrAssign(const Key& key, const Value& value) { slot(key) = value; }

    // The value filed under `key`, a value-initialised one filed there first
    // when there is none; for filling in place. Valid until the next change.
    Value& slot(const Key& key)
    {
        const std::size_t i = lowerBound(key);
        if (i < _keys.size() && !_less(key, _keys[i])) {
            return _values[i];
        }
        _keys.insert(_keys.begin() + static_cast<std::ptrdiff_t>(i), key);
        return *_values.insert(_values.begin() + static_cast<std::ptrdiff_t>(i), Value{});
    }

    std::size_t size() const noexcept { return _keys.size(); }
    void clear() noexcept
    {
        _keys.clear();
        _values.clear();
    }

    // Keys in ascending order.
    const std::vector<Key>& keys() const noexcept { return _keys; }

private:
    // Short maps are scanned; long ones (up to the cache's size limit) halved.
    std::size_t lowerBound(const Key& key) const
    {
        if (_keys.size() <= 16) {
            std::size_t i = 0;
            while (i < _keys.size() && _less(_keys[i], key)) {
                ++i;
            }
            return i;
        }
        return static_cast<std::size_t>(std::lower_bound(_keys.begin(), _keys.end(), key, _less) - _keys.begin());
    }

    std::vector<Key> _keys;
    std::vector<Value> _values;
    [[no_unique_address]] Less _less;
};

} // namespace Astro
