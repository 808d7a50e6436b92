#include "RealFft.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

namespace kivo {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr std::size_t kTableLength = 262144;

// Two doubles in one SSE2 register. Lane k of a pair belongs to twiddle index j + k, so two
// butterflies of a stage run side by side with exactly the arithmetic of one.
using Pair = double __attribute__((vector_size(16)));

Pair LoadUp(const double* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// p[0] in lane 0, p[-1] in lane 1: the mirrored indices of a butterfly pair run downwards.
Pair LoadDown(const double* p) {
    const Pair v = LoadUp(p - 1);
    return __builtin_shufflevector(v, v, 1, 0);
}
void StoreUp(double* p, Pair v) {
    std::memcpy(p, &v, sizeof v);
}
void StoreDown(double* p, Pair v) {
    const Pair swapped = __builtin_shufflevector(v, v, 1, 0);
    std::memcpy(p - 1, &swapped, sizeof swapped);
}

// Element access for one butterfly (T = double) or two (T = Pair).
template <typename T>
struct Lanes;
template <>
struct Lanes<double> {
    static double Up(const double* p) { return *p; }
    static double Down(const double* p) { return *p; }
    static void SetUp(double* p, double v) { *p = v; }
    static void SetDown(double* p, double v) { *p = v; }
};
template <>
struct Lanes<Pair> {
    static Pair Up(const double* p) { return LoadUp(p); }
    static Pair Down(const double* p) { return LoadDown(p); }
    static void SetUp(double* p, Pair v) { StoreUp(p, v); }
    static void SetDown(double* p, Pair v) { StoreDown(p, v); }
};

// cos a, sin a, cos 3a and sin 3a for a = (j - 1) * (2 pi / L), j = 2 .. L/8, of every stage
// length L up to kTableLength: the values the stage loops would compute, computed the same way
// and once. Stage L occupies entries [Offset(L), Offset(L) + L/8).
class TwiddleTable {
public:
    static const TwiddleTable& Instance() {
        static const TwiddleTable table;
        return table;
    }
    static std::size_t Offset(std::size_t l) { return l / 8 - 2; }

    std::vector<double> cc1, ss1, cc3, ss3;

private:
    TwiddleTable() {
        const std::size_t size = Offset(kTableLength) + kTableLength / 8;
        cc1.resize(size);
        ss1.resize(size);
        cc3.resize(size);
        ss3.resize(size);
        for (std::size_t l = 16; l <= kTableLength; l *= 2) {
            const double e = kTwoPi / static_cast<double>(l);
            for (std::size_t j = 2; j <= l / 8; ++j) {
                const double a = static_cast<double>(j - 1) * e;
                const double a3 = 3 * a;
                const std::size_t k = Offset(l) + j - 1;
                cc1[k] = std::cos(a);
                ss1[k] = std::sin(a);
                cc3[k] = std::cos(a3);
                ss3[k] = std::sin(a3);
            }
        }
    }
};

// The twiddles of one stage, indexed by j - 1; computed in place for lengths beyond the table.
class StageTwiddles {
public:
    explicit StageTwiddles(std::size_t l) {
        if (l <= kTableLength) {
            const TwiddleTable& table = TwiddleTable::Instance();
            const std::size_t offset = l >= 16 ? TwiddleTable::Offset(l) : 0;
            m_cc1 = table.cc1.data() + offset;
            m_ss1 = table.ss1.data() + offset;
            m_cc3 = table.cc3.data() + offset;
            m_ss3 = table.ss3.data() + offset;
            return;
        }
        const double e = kTwoPi / static_cast<double>(l);
        for (auto* values : {&m_ownCc1, &m_ownSs1, &m_ownCc3, &m_ownSs3}) {
            values->resize(l / 8 + 1);
        }
        for (std::size_t j = 2; j <= l / 8; ++j) {
            const double a = static_cast<double>(j - 1) * e;
            const double a3 = 3 * a;
            m_ownCc1[j - 1] = std::cos(a);
            m_ownSs1[j - 1] = std::sin(a);
            m_ownCc3[j - 1] = std::cos(a3);
            m_ownSs3[j - 1] = std::sin(a3);
        }
        m_cc1 = m_ownCc1.data();
        m_ss1 = m_ownSs1.data();
        m_cc3 = m_ownCc3.data();
        m_ss3 = m_ownSs3.data();
    }

    template <typename T>
    void At(std::size_t jMinusOne, T& cc1, T& ss1, T& cc3, T& ss3) const {
        cc1 = Lanes<T>::Up(m_cc1 + jMinusOne);
        ss1 = Lanes<T>::Up(m_ss1 + jMinusOne);
        cc3 = Lanes<T>::Up(m_cc3 + jMinusOne);
        ss3 = Lanes<T>::Up(m_ss3 + jMinusOne);
    }

private:
    const double* m_cc1 = nullptr;
    const double* m_ss1 = nullptr;
    const double* m_cc3 = nullptr;
    const double* m_ss3 = nullptr;
    std::vector<double> m_ownCc1, m_ownSs1, m_ownCc3, m_ownSs3;
};

std::size_t ReverseBits(std::size_t value, unsigned bits) {
    std::size_t reversed = 0;
    for (unsigned b = 0; b < bits; ++b) {
        reversed = (reversed << 1) | ((value >> b) & 1u);
    }
    return reversed;
}

// The bit-reversal permutation. Indices are split into q high bits, a middle part and q low
// bits; reversing swaps the outer parts, so whole 2^q x 2^q blocks move between two middle
// values at once and every access stays within a few cache lines.
void BitReverse(double* x, std::size_t n) {
    unsigned m = 0;
    while ((std::size_t{1} << m) < n) {
        ++m;
    }
    constexpr unsigned q = 4;
    constexpr std::size_t side = std::size_t{1} << q;
    if (m < 2 * q + 1) {
        std::size_t j = 0;
        for (std::size_t i = 0; i < n - 1; ++i) {
            if (i < j) {
                std::swap(x[i], x[j]);
            }
            std::size_t k = n >> 1;
            while (k <= j) {
                j -= k;
                k >>= 1;
            }
            j += k;
        }
        return;
    }
    const unsigned middleBits = m - 2 * q;
    const unsigned highShift = m - q;
    std::size_t reverseOuter[side];
    for (std::size_t a = 0; a < side; ++a) {
        reverseOuter[a] = ReverseBits(a, q);
    }
    double blockA[side][side];
    double blockB[side][side];
    for (std::size_t b = 0; b < (std::size_t{1} << middleBits); ++b) {
        const std::size_t rb = ReverseBits(b, middleBits);
        if (rb < b) {
            continue;
        }
        for (std::size_t a = 0; a < side; ++a) {
            std::memcpy(blockA[a], x + ((a << highShift) | (b << q)), sizeof blockA[a]);
            std::memcpy(blockB[a], x + ((a << highShift) | (rb << q)), sizeof blockB[a]);
        }
        for (std::size_t c = 0; c < side; ++c) {
            double* rowB = x + ((reverseOuter[c] << highShift) | (b << q));
            double* rowA = x + ((reverseOuter[c] << highShift) | (rb << q));
            for (std::size_t a = 0; a < side; ++a) {
                rowA[reverseOuter[a]] = blockA[a][c];
                rowB[reverseOuter[a]] = blockB[a][c];
            }
        }
    }
}

void LengthTwoButterflies(double* x, std::size_t n) {
    std::size_t start = 0;
    std::size_t stride = 4;
    do {
        for (std::size_t i = start; i < n - 1; i += stride) {
            const double a = x[i];
            const double b = x[i + 1];
            x[i] = a + b;
            x[i + 1] = a - b;
        }
        start = 2 * stride - 2;
        stride *= 4;
    } while (start < n - 1);
}

// Calls body(i) for every group start of a stage of length l, in the order of the algorithm.
template <typename Body>
void ForEachGroup(std::size_t n, std::size_t l, Body body) {
    std::size_t start = 0;
    std::size_t stride = 2 * l;
    do {
        for (std::size_t i = start; i < n; i += stride) {
            body(i);
        }
        start = 2 * stride - l;
        stride *= 4;
    } while (start < n);
}

// Indices of the twiddled butterfly j of the group at i: i1..i4 ascend with j, i5..i8 descend.
struct ButterflyIndices {
    ButterflyIndices(std::size_t i, std::size_t j, std::size_t l4)
        : i1(i + j - 1)
        , i2(i1 + l4)
        , i3(i2 + l4)
        , i4(i3 + l4)
        , i5(i + l4 - j + 1)
        , i6(i5 + l4)
        , i7(i6 + l4)
        , i8(i7 + l4) {}
    std::size_t i1, i2, i3, i4, i5, i6, i7, i8;
};

template <typename T>
void ForwardTwiddled(double* x, const ButterflyIndices& k, const StageTwiddles& twiddles,
                     std::size_t j) {
    using L = Lanes<T>;
    T cc1, ss1, cc3, ss3;
    twiddles.At(j - 1, cc1, ss1, cc3, ss3);
    const T x1 = L::Up(x + k.i1);
    const T x2 = L::Up(x + k.i2);
    const T x3 = L::Up(x + k.i3);
    const T x4 = L::Up(x + k.i4);
    const T x5 = L::Down(x + k.i5);
    const T x6 = L::Down(x + k.i6);
    const T x7 = L::Down(x + k.i7);
    const T x8 = L::Down(x + k.i8);
    const T t1 = x3 * cc1 + x7 * ss1;
    const T t2 = x7 * cc1 - x3 * ss1;
    const T t3 = x4 * cc3 + x8 * ss3;
    const T t4 = x8 * cc3 - x4 * ss3;
    const T t5 = t1 + t3;
    const T t6 = t2 + t4;
    const T d3 = t1 - t3;
    const T d4 = t2 - t4;
    L::SetDown(x + k.i8, x6 + t6);
    L::SetUp(x + k.i3, t6 - x6);
    L::SetUp(x + k.i4, x2 - d3);
    L::SetDown(x + k.i7, -x2 - d3);
    L::SetDown(x + k.i6, x1 - t5);
    L::SetUp(x + k.i1, x1 + t5);
    L::SetUp(x + k.i2, x5 + d4);
    L::SetDown(x + k.i5, x5 - d4);
}

template <typename T>
void InverseTwiddled(double* x, const ButterflyIndices& k, const StageTwiddles& twiddles,
                     std::size_t j) {
    using L = Lanes<T>;
    T cc1, ss1, cc3, ss3;
    twiddles.At(j - 1, cc1, ss1, cc3, ss3);
    const T x1 = L::Up(x + k.i1);
    const T x2 = L::Up(x + k.i2);
    const T x3 = L::Up(x + k.i3);
    const T x4 = L::Up(x + k.i4);
    const T x5 = L::Down(x + k.i5);
    const T x6 = L::Down(x + k.i6);
    const T x7 = L::Down(x + k.i7);
    const T x8 = L::Down(x + k.i8);
    const T t1 = x1 - x6;
    const T t2 = x5 - x2;
    const T t3 = x8 + x3;
    const T t4 = x4 + x7;
    L::SetUp(x + k.i1, x1 + x6);
    L::SetDown(x + k.i5, x5 + x2);
    L::SetDown(x + k.i6, x8 - x3);
    L::SetUp(x + k.i2, x4 - x7);
    const T t5 = t1 - t4;
    const T d = t2 - t3;
    const T s1 = t1 + t4;
    const T s2 = t2 + t3;
    L::SetUp(x + k.i3, t5 * cc1 + d * ss1);
    L::SetDown(x + k.i7, t5 * ss1 - d * cc1);
    L::SetUp(x + k.i4, s1 * cc3 - s2 * ss3);
    L::SetDown(x + k.i8, s2 * cc3 + s1 * ss3);
}

// Runs the twiddled butterflies j = 2 .. l/8 of one group, two at a time. Butterflies of a
// stage touch disjoint elements, so their order does not change the result.
template <void (*Pairwise)(double*, const ButterflyIndices&, const StageTwiddles&, std::size_t),
          void (*Single)(double*, const ButterflyIndices&, const StageTwiddles&, std::size_t)>
void TwiddledButterflies(double* x, std::size_t i, std::size_t l, const StageTwiddles& twiddles) {
    const std::size_t l4 = l / 4;
    const std::size_t l8 = l / 8;
    std::size_t j = 2;
    for (; j + 1 <= l8; j += 2) {
        Pairwise(x, ButterflyIndices(i, j, l4), twiddles, j);
    }
    if (j <= l8) {
        Single(x, ButterflyIndices(i, j, l4), twiddles, j);
    }
}

void ForwardStage(double* x, std::size_t n, std::size_t l, double sqrt2) {
    const std::size_t l4 = l / 4;
    const std::size_t l8 = l / 8;
    const StageTwiddles twiddles(l);
    // All butterflies of one group run before the next group, which keeps the group in the
    // cache; the twiddle-major order of the textbook loops gives the same result.
    ForEachGroup(n, l, [&](std::size_t i) {
        std::size_t i1 = i;
        std::size_t i2 = i1 + l4;
        std::size_t i3 = i2 + l4;
        std::size_t i4 = i3 + l4;
        double t1 = x[i4] + x[i3];
        x[i4] = x[i4] - x[i3];
        x[i3] = x[i1] - t1;
        x[i1] = x[i1] + t1;
        if (l4 == 1) {
            return;
        }
        i1 += l8;
        i2 += l8;
        i3 += l8;
        i4 += l8;
        t1 = (x[i3] + x[i4]) / sqrt2;
        const double t2 = (x[i3] - x[i4]) / sqrt2;
        x[i4] = x[i2] - t1;
        x[i3] = -x[i2] - t1;
        x[i2] = x[i1] - t2;
        x[i1] = x[i1] + t2;
        TwiddledButterflies<ForwardTwiddled<Pair>, ForwardTwiddled<double>>(x, i, l, twiddles);
    });
}

void InverseStage(double* x, std::size_t n, std::size_t l, double sqrt2) {
    const std::size_t l4 = l / 4;
    const std::size_t l8 = l / 8;
    const StageTwiddles twiddles(l);
    ForEachGroup(n, l, [&](std::size_t i) {
        std::size_t i1 = i;
        std::size_t i2 = i1 + l4;
        std::size_t i3 = i2 + l4;
        std::size_t i4 = i3 + l4;
        double t1 = x[i1] - x[i3];
        x[i1] += x[i3];
        x[i2] *= 2;
        x[i3] = t1 - 2 * x[i4];
        x[i4] = t1 + 2 * x[i4];
        if (l4 == 1) {
            return;
        }
        i1 += l8;
        i2 += l8;
        i3 += l8;
        i4 += l8;
        t1 = (x[i2] - x[i1]) / sqrt2;
        const double t2 = (x[i4] + x[i3]) / sqrt2;
        x[i1] += x[i2];
        x[i2] = x[i4] - x[i3];
        x[i3] = 2 * (-t2 - t1);
        x[i4] = 2 * (t1 - t2);
        TwiddledButterflies<InverseTwiddled<Pair>, InverseTwiddled<double>>(x, i, l, twiddles);
    });
}

} // namespace

void RealFft(double* x, std::size_t n) {
    const double sqrt2 = std::sqrt(2.0);
    BitReverse(x, n);
    LengthTwoButterflies(x, n);
    for (std::size_t l = 4; l <= n; l *= 2) {
        ForwardStage(x, n, l, sqrt2);
    }
    // n is a power of two, so multiplying by 1/n is exactly the division by n.
    const double scale = 1.0 / static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] *= scale;
    }
}

void InverseRealFft(double* x, std::size_t n) {
    const double sqrt2 = std::sqrt(2.0);
    for (std::size_t l = n; l >= 4; l /= 2) {
        InverseStage(x, n, l, sqrt2);
    }
    LengthTwoButterflies(x, n);
    BitReverse(x, n);
}

} // namespace kivo
