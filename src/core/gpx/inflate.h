#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Inflating the deflated data of a zip member whole, in one call, into memory
// of the size its archive states (libdeflate): about twice as fast as zlib,
// which inflates in pieces.
namespace Inflate {

// Deflate spends at least two bits on 258 bytes of text (a length code and a
// distance code of one bit each): no data inflates to more than this many
// times its size.
inline constexpr quint64 MaxRatio = 1032;

// Whether `compressed` bytes of deflated data can inflate to `size` bytes.
constexpr bool CanHold(quint64 compressed, quint64 size)
{
    return size / MaxRatio + (size % MaxRatio != 0 ? 1 : 0) <= compressed;
}

// Inflates `compressed`, raw deflate data, into `text`: true when it gives
// exactly `size` bytes whose CRC-32 is `crc`. False, with `text` left empty,
// when the data gives anything else, is no deflate data, or cannot hold
// `size` bytes (no memory is set aside for a size the data cannot hold).
// Throws std::bad_alloc when memory for the text runs out.
bool Whole(QByteArrayView compressed, qint64 size, quint32 crc, QByteArray& text);

// CRC-32 of `bytes`, as zip archives and gzip files check them.
quint32 Crc32(QByteArrayView bytes);

} // namespace Inflate
