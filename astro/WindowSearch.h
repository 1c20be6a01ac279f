#pragma once

// What the searches on a window (BracketedRoot.h, Minimiser.h) are given
// and what they answer. A window is a start and a width in the function's
// variable (a Julian date, for the sky); the searches iterate on offsets
// from the start, which keep their precision where a Julian date has few
// digits to spare (its doubles lie 4.7e-10 days apart), and hand the
// function start + offset.
//
// The offsets a search keeps are those of the points the function was
// given (start + offset, rounded to the variable's doubles). Every search
// ends: when its bracket is no wider than the tolerance, when no value of
// the variable is left between the points it holds (so a tolerance of 0
// asks for the closest the doubles allow), or when the budget is spent.
//
// Statuses:
//   found        an answer within the tolerance
//   noneInWindow the window was searched and holds none (no sign change
//                between its ends; the least value at one of its ends)
//   budgetSpent  the evaluations ran out first
//   notFinite    the function gave NaN or an infinity where the search
//                needed a value

#include <cmath>
#include <functional>

#include "toolbox/MathConstants.h"

namespace Astro {

struct SearchWindow {
    double start = 0.0;     // where the window begins, in the function's variable
    double width = 0.0;     // its length, > 0 and finite
    double tolerance = 0.0; // how closely to locate the answer, >= 0
};

enum class SearchStatus { found, noneInWindow, budgetSpent, notFinite };

// "found", "noneInWindow", "budgetSpent", "notFinite".
const char* searchStatusName(SearchStatus status);

struct WindowSearchResult {
    SearchStatus status = SearchStatus::noneInWindow;
    // The answer, start + offset; NaN unless found.
    double at = Math::kNaN;
    // Calls of the function made.
    int evaluations = 0;

    explicit operator bool() const noexcept { return status == SearchStatus::found; }
};

// A result that the searches for it could not give (their evaluations
// spent, a value that is not finite): near which value of the variable it
// was looked for, and why. Not the same as a window that holds none.
struct WindowSearchGaveUp {
    double near = Math::kNaN;
    SearchStatus status = SearchStatus::budgetSpent;
};

// Whether a search's status means it gave up (budgetSpent, notFinite)
// rather than answered, either way.
inline bool searchGaveUp(SearchStatus status)
{
    return status == SearchStatus::budgetSpent || status == SearchStatus::notFinite;
}

// What every search on a window keeps the same way: the function called at
// offsets from the window's start, each call counted and taken from the
// budget; the offset of the point the function was given; the result of a
// status and an offset.
class WindowOffsets {
public:
    WindowOffsets(const std::function<double(double)>& function, const SearchWindow& window, int& budget)
        : _function(function), _start(window.start), _budget(budget)
    {}

    // Whether the window can be searched: a finite start and a finite width > 0.
    static bool searchable(const SearchWindow& window)
    {
        return window.width > 0.0 && std::isfinite(window.width) && std::isfinite(window.start);
    }

    // The tolerance asked for, 0 for one that is not > 0.
    static double tolerance(const SearchWindow& window) { return window.tolerance > 0.0 ? window.tolerance : 0.0; }

    double operator()(double offset)
    {
        --_budget;
        ++_evaluations;
        return _function(_start + offset);
    }

    // start + offset as the function's variable holds it, less the start.
    double seen(double offset) const { return (_start + offset) - _start; }

    WindowSearchResult answer(SearchStatus status, double offset = Math::kNaN) const
    {
        return WindowSearchResult{status, status == SearchStatus::found ? _start + offset : Math::kNaN, _evaluations};
    }

private:
    const std::function<double(double)>& _function;
    double _start;
    int& _budget;
    int _evaluations = 0;
};

} // namespace Astro
