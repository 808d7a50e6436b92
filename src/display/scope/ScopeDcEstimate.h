#pragma once

#include <cstddef>

namespace kivo {

// The DC the trace removes from each channel, in raw ring units, averaged over the repaints of
// one run of the input. The values outlive the run: while the input is stopped the last
// estimate stays.
class ScopeDcEstimate {
public:
    // Averaging weighs at most this many updates.
    static constexpr int kMaxWeight = 100;
    // The positions averaged: (ms per division / 0.05) x 2048, within these bounds.
    static constexpr long kMinPositions = 4096;
    static constexpr long kMaxPositions = 131072;

    double Left() const { return m_left; }
    double Right() const { return m_right; }
    int Updates() const { return m_updates; }

    // Keeps the estimates and restarts the averaging; at every start of the input.
    void Restart() { m_updates = 0; }
    // Sets the estimates, as the application's stored DC values give them back.
    void Set(double left, double right) {
        m_left = left;
        m_right = right;
    }

    // One repaint while the input runs with DC removal on. v = the positions above, but no more
    // than the ring positions written so far minus 2 nor than the ring length; with v below
    // 4096 nothing changes and false is returned. Otherwise the mean m of each channel over
    // the first v / 2 frames, with the first frame counted as 0, is averaged in as
    // DC = ((E - 1) DC + m) / E, E the number of updates since Restart, at most 100. An
    // estimate outside -1 .. 1, before or after the update, becomes 0, and so does a new one
    // below 1e-8: only positive offsets are removed. O(v).
    bool Update(const double* ring, std::size_t ringLength, std::size_t samplesWritten,
                double msPerDivision);

private:
    double m_left = 0.0;
    double m_right = 0.0;
    int m_updates = 0;
};

} // namespace kivo
