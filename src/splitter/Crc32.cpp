#include "splitter/Crc32.h"

#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KVX_CRC_FOLDING 1
#endif

namespace {

// zlib takes at most 4 GiB a call.
quint32 byTable(quint32 crc, const unsigned char *bytes, std::size_t length)
{
    // A bare cast to uInt would cut a length of 5 GiB to 1 GiB, so longer input goes in steps of 1
    // GiB.
    constexpr std::size_t step = 1u << 30;
    while (length > 0) {
        const std::size_t n = length < step ? length : step;
        crc = quint32(::crc32(crc, bytes, uInt(n)));
        bytes += n;
        length -= n;
    }
    return crc;
}

#ifdef KVX_CRC_FOLDING

__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i x, __m128i k, __m128i data)
{
    // Low and high halves are multiplied apart; together they carry x forward onto `data` without
    // changing the remainder.
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), data);
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i load(const unsigned char *bytes)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes));
}

__attribute__((target("avx512f,vpclmulqdq"))) inline __m512i fold(__m512i x, __m512i k,
                                                                  __m512i data)
{
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00),
                                     _mm512_clmulepi64_epi128(x, k, 0x11), data, 0x96);
}

// Folds 256 bytes a step in four 512-bit registers, each holding the four 128-bit lanes the
// loop below keeps in x1..x4; at the end the four are folded into one and handed back in
// x1..x4, as if that loop had run. Used while at least 256 bytes are left.
__attribute__((target("avx512f,avx512vl,vpclmulqdq,pclmul,sse4.1"))) std::size_t
foldWide(__m128i &x1, __m128i &x2, __m128i &x3, __m128i &x4, const unsigned char *&bytes,
         std::size_t length)
{
    const __m512i by2048 = _mm512_broadcast_i32x4(_mm_set_epi64x(0x1322d1430LL, 0x11542778aLL));
    const __m512i by512 = _mm512_broadcast_i32x4(_mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL));
    __m512i z0 = _mm512_inserti32x4(
        _mm512_inserti32x4(_mm512_inserti32x4(_mm512_castsi128_si512(x1), x2, 1), x3, 2), x4, 3);
    __m512i z1 = _mm512_loadu_si512(bytes);
    __m512i z2 = _mm512_loadu_si512(bytes + 64);
    __m512i z3 = _mm512_loadu_si512(bytes + 128);
    bytes += 192;
    length -= 192;
    for (; length >= 256; bytes += 256, length -= 256) {
        z0 = fold(z0, by2048, _mm512_loadu_si512(bytes));
        z1 = fold(z1, by2048, _mm512_loadu_si512(bytes + 64));
        z2 = fold(z2, by2048, _mm512_loadu_si512(bytes + 128));
        z3 = fold(z3, by2048, _mm512_loadu_si512(bytes + 192));
    }
    z3 = fold(fold(fold(z0, by512, z1), by512, z2), by512, z3);
    x1 = _mm512_castsi512_si128(z3);
    x2 = _mm512_extracti32x4_epi32(z3, 1);
    x3 = _mm512_extracti32x4_epi32(z3, 2);
    x4 = _mm512_extracti32x4_epi32(z3, 3);
    return length;
}

bool canFoldWide()
{
    static const bool can = __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512vl") &&
                            __builtin_cpu_supports("vpclmulqdq");
    return can;
}

// The reflected polynomial's folding constants x^(k) mod P for 512-, 128-, 64- and 32-bit
// folds, then P and its Barrett quotient. `length` is at least 64 and a multiple of 16; `crc`
// is taken and given without the final inversion.
__attribute__((target("pclmul,sse4.1"))) quint32 byFolding(quint32 crc, const unsigned char *bytes,
                                                           std::size_t length)
{
    const __m128i by512 = _mm_set_epi64x(0x1c6e41596LL, 0x154442bd4LL);
    const __m128i by128 = _mm_set_epi64x(0x0ccaa009eLL, 0x1751997d0LL);
    const __m128i by32 = _mm_set_epi64x(0, 0x163cd6124LL);
    const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
    const __m128i barrett = _mm_set_epi64x(0x1f7011641LL, 0x1db710641LL);
    __m128i x1 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = load(bytes + 16);
    __m128i x3 = load(bytes + 32);
    __m128i x4 = load(bytes + 48);
    bytes += 64;
    length -= 64;
    // x1..x4 hold 64 bytes; the wide fold takes them with the next 192 and more.
    if (length >= 256 + 192 && canFoldWide())
        length = foldWide(x1, x2, x3, x4, bytes, length);
    for (; length >= 64; bytes += 64, length -= 64) {
        x1 = fold(x1, by512, load(bytes));
        x2 = fold(x2, by512, load(bytes + 16));
        x3 = fold(x3, by512, load(bytes + 32));
        x4 = fold(x4, by512, load(bytes + 48));
    }
    x1 = fold(fold(fold(x1, by128, x2), by128, x3), by128, x4);
    for (; length >= 16; bytes += 16, length -= 16)
        x1 = fold(x1, by128, load(bytes));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(by128, x1, 0x01));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), by32, 0x00), x2);
    x2 = x1;
    x1 = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10), low32);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, barrett, 0x00), x2);
    return quint32(_mm_extract_epi32(x1, 1));
}

bool canFold()
{
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

#endif

} // namespace

namespace Crc32 {

quint32 update(quint32 crc, const unsigned char *bytes, std::size_t length)
{
#ifdef KVX_CRC_FOLDING
    if (length >= 64 && canFold()) {
        const std::size_t folded = length & ~std::size_t(15);
        // zlib inverts the sum on entry and exit, the folding does not, hence both inversions. Of
        // 100 bytes, 96 are folded and 4 left.
        crc = ~byFolding(~crc, bytes, folded);
        bytes += folded;
        length -= folded;
    }
#endif
    return byTable(crc, bytes, length);
}

} // namespace Crc32
