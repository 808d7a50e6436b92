#pragma once

#include "platform/Archive.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>

namespace kivo::test {

// A source that never ends, as /dev/zero, /dev/urandom or an endless pipe: it repeats pattern,
// or gives random bytes when pattern is empty, and counts what it handed out.
class EndlessSource final : public ByteSource {
public:
    explicit EndlessSource(std::string pattern)
        : m_pattern(std::move(pattern)) {}

    std::size_t Read(std::span<std::byte> data) override {
        for (std::byte& byte : data) {
            byte = m_pattern.empty()
                       ? static_cast<std::byte>(m_random())
                       : static_cast<std::byte>(m_pattern[m_served % m_pattern.size()]);
            ++m_served;
        }
        return data.size();
    }
    std::size_t Served() const { return m_served; }

private:
    std::string m_pattern;
    std::mt19937 m_random{1};
    std::size_t m_served = 0;
};

// Gives text, then fails as a disk that cannot be read.
class FailingSource final : public ByteSource {
public:
    explicit FailingSource(std::string text)
        : m_text(std::move(text)) {}

    std::size_t Read(std::span<std::byte> data) override {
        if (m_position == m_text.size()) {
            throw ArchiveException("Could not read \"bench.kivo\": Input/output error.");
        }
        const std::size_t count = std::min(data.size(), m_text.size() - m_position);
        std::memcpy(data.data(), m_text.data() + m_position, count);
        m_position += count;
        return count;
    }

private:
    std::string m_text;
    std::size_t m_position = 0;
};

} // namespace kivo::test
