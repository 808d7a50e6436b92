#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <vector>

namespace kivo {

// A single-producer single-consumer queue of whole input blocks: the audio callback pushes,
// the UI thread pops. Slots are allocated once; Push never allocates, locks or waits, and
// drops the block (counting it) when the consumer has fallen behind by kSlots blocks.
class BlockRing {
public:
    static constexpr std::size_t kSlots = 8;
    static constexpr std::size_t kMaxSamples = 8192 * 2; // frames x channels of one block

    struct Block {
        std::vector<float> samples = std::vector<float>(kMaxSamples, 0.0f); // interleaved
        std::size_t frames = 0;
        int channels = 0;
    };

    // Audio thread. Blocks longer than kMaxSamples keep their first frames.
    bool Push(const float* interleaved, std::size_t frames, int channels) noexcept {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head - m_tail.load(std::memory_order_acquire) >= kSlots) {
            m_dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        Block& slot = m_slots[head % kSlots];
        const auto width = static_cast<std::size_t>(channels > 0 ? channels : 1);
        slot.frames = frames * width <= kMaxSamples ? frames : kMaxSamples / width;
        slot.channels = channels;
        for (std::size_t i = 0; i < slot.frames * width; ++i) {
            slot.samples[i] = interleaved[i];
        }
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

    // UI thread: the oldest block not yet taken, or null; Pop releases it.
    const Block* Front() const {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail == m_head.load(std::memory_order_acquire)) {
            return nullptr;
        }
        return &m_slots[tail % kSlots];
    }
    void Pop() {
        m_tail.store(m_tail.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    // UI thread, while no stream pushes: forgets every queued block.
    void Clear() {
        m_tail.store(m_head.load(std::memory_order_acquire), std::memory_order_release);
        m_dropped.store(0, std::memory_order_relaxed);
    }
    std::size_t Dropped() const { return m_dropped.load(std::memory_order_relaxed); }

private:
    std::array<Block, kSlots> m_slots;
    std::atomic<std::size_t> m_head{0}; // written by the producer
    std::atomic<std::size_t> m_tail{0}; // written by the consumer
    std::atomic<std::size_t> m_dropped{0};
};

} // namespace kivo
