/*
 * Converts Windows-1252 bytes to UTF-8 one at a time: CodePoint gives the Unicode character and
 * AppendUtf8 adds its encoding.
 */
#include "text/Cp1252.h"

#include "text/Utf8.h"

namespace {

// 0x80 to 0x9F; the rest of the code page equals Latin-1. Unassigned codes
// become U+FFFD.
constexpr char16_t Faixa80a9F[32] = { 0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178 };

char16_t CodePoint(std::uint8_t c)
{
    // 0x80 takes entry 0, U+20AC, while 0xE9 lies outside the table and stays U+00E9.
    return c >= 0x80 && c <= 0x9F ? Faixa80a9F[c - 0x80] : char16_t { c };
}

}

std::string DecodificarCp1252(const std::uint8_t* texto, std::size_t tamanho)
{
    std::string resultado;
    // Exact for plain ASCII only; other characters take two or three bytes and may make the string
    // grow.
    resultado.reserve(tamanho);
    for (std::size_t i = 0; i < tamanho; ++i)
        AppendUtf8(resultado, CodePoint(texto[i]));
    return resultado;
}
