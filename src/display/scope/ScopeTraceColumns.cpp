/*
 * Closes the pixel columns that Add opens: a point past the open column goes to Start, which
 * flushes the old column before opening the next, and Finish flushes the last.
 */
#include "ScopeTraceColumns.h"

#include <cmath>

namespace kivo {

ScopeTraceColumns::ScopeTraceColumns(bool lineMode, std::vector<PointF>& line,
                                     std::vector<PointF>& segments, std::vector<PointF>& dots)
    : m_lineMode(lineMode)
    , m_line(line)
    , m_segments(segments)
    , m_dots(dots) {}

void ScopeTraceColumns::Start(double x, double y) {
    if (m_count > 0) {
        Flush();
    }
    // x = 3.7 opens column 3, ending at 4.0; any later point below 4.0 joins it.
    m_column = std::floor(x);
    m_columnEnd = m_column + 1.0;
    m_first = {x, y};
    m_min = y;
    m_max = y;
    m_minFirst = false;
    m_count = 1;
}

void ScopeTraceColumns::Finish() {
    if (m_count > 0) {
        Flush();
    }
}

void ScopeTraceColumns::Flush() {
    // A lone sample keeps its own x, not the column's left edge.
    if (m_count == 1) {
        (m_lineMode ? m_line : m_dots).push_back(m_first);
    } else if (m_lineMode) {
        m_line.push_back({m_column, m_minFirst ? m_min : m_max});
        m_line.push_back({m_column, m_minFirst ? m_max : m_min});
    } else {
        m_segments.push_back({m_column, m_min});
        m_segments.push_back({m_column, m_max});
    }
    m_count = 0;
}

} // namespace kivo
