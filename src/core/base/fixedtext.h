#pragma once

#include <QByteArrayView>

#include <algorithm>
#include <array>
#include <cstddef>

// Text put together at compile time from named pieces, for lines that are
// fixed but share a piece with other code (a colour): no closing NUL.
template <std::size_t N> struct FixedText {
    std::array<char, N> chars {};

    constexpr QByteArrayView View() const { return QByteArrayView(chars.data(), qsizetype(N)); }
};

namespace FixedTexts {

template <std::size_t N> constexpr FixedText<N - 1> Piece(const char (&literal)[N])
{
    FixedText<N - 1> text;
    std::copy(literal, literal + N - 1, text.chars.begin());
    return text;
}

template <std::size_t N> constexpr const FixedText<N>& Piece(const FixedText<N>& text)
{
    return text;
}

template <std::size_t... N> constexpr FixedText<(N + ...)> Join(const FixedText<N>&... parts)
{
    FixedText<(N + ...)> text;
    std::size_t at = 0;
    ((std::copy(parts.chars.begin(), parts.chars.end(), text.chars.begin() + at), at += N), ...);
    return text;
}

} // namespace FixedTexts

// String literals and fixed texts one after another.
template <typename... Parts> constexpr auto Concat(const Parts&... parts)
{
    return FixedTexts::Join(FixedTexts::Piece(parts)...);
}
