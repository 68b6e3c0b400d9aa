// A scroll bar holds an int, a list window's top a 64-bit line number. Up to the bar's limit the bar's
// value is the top itself; past it (a dump of 2^32 rows) the bar maps proportionally, value = top x
// maximum / last top, and its last value is the last top exactly. Steps of a line or a page are not
// taken from the bar then but counted on the top, so that they stay exact.
#pragma once

#include <algorithm>
#include <cstdint>

class CKWScrollBarScale {
public:
    // The largest bar value; a margin below INT_MAX leaves room for the page step the bar adds to it.
    static constexpr int64_t kLimit = int64_t(1) << 30;

    explicit CKWScrollBarScale(int64_t lastTop) : m_last(std::max<int64_t>(lastTop, 0)) {}

    bool Proportional() const { return m_last > kLimit; }
    int Maximum() const { return int(std::min(m_last, kLimit)); }
    int ValueOf(int64_t top) const {
        top = std::clamp<int64_t>(top, 0, m_last);
        return Proportional() ? int((unsigned __int128)(top) * kLimit / uint64_t(m_last)) : int(top);
    }
    int64_t TopOf(int value) const {
        const int64_t bar = std::clamp<int64_t>(value, 0, Maximum());
        return Proportional() ? int64_t((unsigned __int128)(bar) * uint64_t(m_last) / kLimit) : bar;
    }
    // The bar's page step for a page of lines: at least one bar unit.
    int PageStep(int32_t lines) const {
        return Proportional() ? int(std::max<int64_t>(int64_t(lines) * kLimit / m_last, 1)) : lines;
    }

private:
    int64_t m_last;
};
