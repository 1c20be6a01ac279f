#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "astro/SineCosineMultiples.h"

namespace Astro {

// The sines and cosines of a fixed list of integer combinations
// k1·x1 + k2·x2 + … of a few angles, as a periodic series needs them.
//
// Each combination is the sum, taken left to right, of the multiples of
// the angles in argument order. The rows of a series share their leading
// parts ((k1, k2) in many rows, (k1, k2, k3) in several), and adding the
// zero multiple is an exact identity (sin a · 1 + cos a · 0 = sin a). So
// every distinct leading part is formed once per date and the zero
// multiples are skipped: the same additions in the same order, hence the
// same values to the last bit, for a fraction of the work.
//
// Working values live in one buffer: first the multiples −N … N of each
// angle, then one entry per addition.
template<int Arguments, int MaxMultiple> class AngleCombinations {
public:
    using Multipliers = std::array<int, Arguments>;
    using Multiples = SineCosineMultiples<MaxMultiple>;
    static constexpr int kMultiplesPerAngle = 2 * MaxMultiple + 1;
    static constexpr int kFirstSum = Arguments * kMultiplesPerAngle;

    // Multipliers must lie in [−MaxMultiple, MaxMultiple].
    explicit AngleCombinations(const std::vector<Multipliers>& rows)
    {
        std::map<std::pair<int, int>, int> known; // (earlier value, multiple) -> sum
        _rowValue.reserve(rows.size());
        for (const Multipliers& row : rows) {
            int current = -1; // nothing added yet
            for (int argument = 0; argument < Arguments; ++argument) {
                const int k = row[argument];
                if (k == 0) {
                    continue;
                }
                const int multiple = argument * kMultiplesPerAngle + MaxMultiple + k;
                if (current < 0) {
                    current = multiple;
                    continue;
                }
                auto it = known.find({current, multiple});
                if (it == known.end()) {
                    const int index = kFirstSum + static_cast<int>(_sums.size());
                    it = known.emplace(std::make_pair(current, multiple), index).first;
                    _sums.push_back({static_cast<std::uint16_t>(current), static_cast<std::uint16_t>(multiple)});
                }
                current = it->second;
            }
            // All multipliers zero: the zero multiple, sine 0 and cosine 1.
            _rowValue.push_back(static_cast<std::uint16_t>(current < 0 ? MaxMultiple : current));
        }
    }

    std::size_t rows() const noexcept { return _rowValue.size(); }
    // Entries the working buffer must have.
    std::size_t bufferSize() const noexcept { return kFirstSum + _sums.size(); }

    // Fills `buffer` (bufferSize() entries) from the angles' multiples; then
    // row(buffer, i) is the sine and cosine of row i's combination.
    void evaluate(const std::array<const Multiples*, Arguments>& angles, SineCosine* buffer) const
    {
        for (int a = 0; a < Arguments; ++a) {
            for (int k = -MaxMultiple; k <= MaxMultiple; ++k) {
                buffer[a * kMultiplesPerAngle + MaxMultiple + k] = (*angles[a])(k);
            }
        }
        SineCosine* out = buffer + kFirstSum;
        for (const Sum& s : _sums) {
            *out++ = buffer[s.earlier] + buffer[s.multiple];
        }
    }

    const SineCosine& row(const SineCosine* buffer, std::size_t i) const { return buffer[_rowValue[i]]; }

private:
    struct Sum {
        std::uint16_t earlier;
        std::uint16_t multiple;
    };

    std::vector<Sum> _sums;
    std::vector<std::uint16_t> _rowValue;
};

} // namespace Astro
