#pragma once

#include <bit>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Astro {

// The last N results of a pure function of a Julian date, for one thread
// (declare it thread_local). A rise/set search asks for each sample date
// and that date less the light time from the Earth's centre, and the Sun's
// and the Moon's searches of one day ask for the same dates again: a memo a
// few dozen dates deep answers the second search. Dates compare exactly; a
// NaN date never matches, so a fresh memo is empty. The oldest entry gives
// way to a new one.
template <typename T, int N>
class DateMemo {
    static_assert(N % 4 == 0, "searched four dates at a time");

public:
    DateMemo()
    {
        for (double& date : _dates) {
            date = std::numeric_limits<double>::quiet_NaN();
        }
    }

    // The value remembered for the date, or null.
    const T* find(double julianDate) const
    {
        const int i = indexOf(julianDate);
        return i < 0 ? nullptr : &_values[i];
    }

    T* find(double julianDate)
    {
        const int i = indexOf(julianDate);
        return i < 0 ? nullptr : &_values[i];
    }

    // Remembers `value` for the date in place of the oldest entry; returns
    // the remembered copy.
    T& add(double julianDate, const T& value)
    {
        T& slot = _values[_next];
        _dates[_next] = julianDate;
        slot = value;
        _next = (_next + 1) % N;
        return slot;
    }

private:
    int indexOf(double julianDate) const
    {
#if defined(__SSE2__)
        const __m128d wanted = _mm_set1_pd(julianDate);
        for (int i = 0; i < N; i += 4) {
            const int low = _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(_dates + i), wanted));
            const int high = _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(_dates + i + 2), wanted));
            if (const int hits = low | (high << 2)) {
                return i + std::countr_zero(static_cast<unsigned>(hits));
            }
        }
#else
        for (int i = 0; i < N; ++i) {
            if (_dates[i] == julianDate) {
                return i;
            }
        }
#endif
        return -1;
    }

    double _dates[N];
    T _values[N];
    int _next = 0;
};

} // namespace Astro
