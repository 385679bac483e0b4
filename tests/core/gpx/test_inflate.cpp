/*
 * Tests the inflater that reads deflated zip members: CanHold bounds the size a compressed length
 * may claim, Crc32 must agree with zlib's checksum, and Whole must give back exactly the deflated
 * bytes or else an empty text. Test data are built here with zlib: raw deflate streams at several
 * levels, numbered waypoint lines that compress well, and xorshift noise that does not.
 */
#include "core/gpx/inflate.h"

#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <limits>

namespace {

// `data` as raw deflate data, the way zip archives hold it.
QByteArray RawDeflate(const QByteArray& data, int level = Z_DEFAULT_COMPRESSION)
{
    z_stream stream {};
    // Negative window bits make zlib write raw deflate without its header or trailer, the form zip
    // members hold.
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound sizes the output so one Z_FINISH call completes the stream; the buffer is then
    // cut to the bytes written.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

quint32 ZlibCrc(const QByteArray& data)
{
    // zlib's crc32 seeded with 0 is the reference the Inflate checksum is compared with.
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

// Lines of a pocket query, told apart by their numbers.
QByteArray Lines(qsizetype size)
{
    QByteArray text;
    // Lines are added until the size is reached or passed, then cut, so the text is exactly `size`
    // bytes and may end mid-line; the reserve leaves room for the last line's overshoot.
    text.reserve(size + 100);
    for (int i = 0; text.size() < size; ++i)
        text += "  <wpt lat=\"52." + QByteArray::number(qint64(i) * 7919 % 100000) + "\" lon=\"13."
            + QByteArray::number(qint64(i) * 104729 % 100000) + "\"><name>GC" + QByteArray::number(i, 36)
            + "</name></wpt>\r\n";
    text.truncate(size);
    return text;
}

// Bytes that do not compress.
QByteArray Noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run; each step is a 13, 7, 17 xorshift, and bits
    // 32 to 39 of the state become the byte.
    quint64 state = 0x2545F4914F6CDD1Du;
    for (qsizetype i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        bytes[i] = char(state >> 32);
    }
    return bytes;
}

} // namespace

TEST(Inflate, CanHoldAtMost1032BytesPerByte)
{
    // The cases trace compressed × 1032 ≥ size: 1 byte holds 1032 but not 1033, and 2 bytes hold
    // up to 2064. 2081 × 1032 = 2,147,592 is far short of 0x7FFFFFF0, while 2,080,900 × 1032 =
    // 2,147,488,800 reaches it. Near the top, Max/1032 × 1032 is just under Max and Max/1032 + 1
    // passes it, so the product must not wrap.
    constexpr quint64 Max = std::numeric_limits<quint64>::max();
    const struct {
        quint64 compressed;
        quint64 size;
        bool holds;
    } cases[] = {
        { 0, 0, true },
        { 0, 1, false },
        { 1, 1032, true },
        { 1, 1033, false },
        { 2, 1033, true },
        { 2081, 0x7FFFFFF0, false },
        { 2080900, 0x7FFFFFF0, true },
        { Max, Max, true },
        { 1, Max, false },
        { Max / 1032, Max, false },
        { Max / 1032 + 1, Max, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Inflate::CanHold(c.compressed, c.size), c.holds) << c.compressed << " bytes for " << c.size;
}

// The checksum of zip archives and gzip files, also when its two halves are
// counted apart and joined (large texts).
TEST(Inflate, Crc32IsZipsChecksum)
{
    // 0xCBF43926 is the standard CRC-32 check value for the nine ASCII digits.
    EXPECT_EQ(Inflate::Crc32(QByteArrayView("123456789")), 0xCBF43926u);
    const qsizetype sizes[] = { 0, 1, 4095, qsizetype(16) << 20, (qsizetype(16) << 20) + 12345 };
    // One noise buffer of the largest size; each case checks a prefix of it, with sizes on both
    // sides of 16 MiB.
    const QByteArray noise = Noise(sizes[std::size(sizes) - 1]);
    for (const qsizetype size : sizes) {
        const QByteArray bytes = noise.first(size);
        EXPECT_EQ(Inflate::Crc32(bytes), ZlibCrc(bytes)) << size << " bytes";
    }
}

TEST(Inflate, WholeGivesExactlyTheBytesDeflated)
{
    const struct {
        const char* title;
        QByteArray data;
        int level;
    } cases[] = {
        { "empty", QByteArray(), Z_DEFAULT_COMPRESSION },
        { "one byte", "<", Z_DEFAULT_COMPRESSION },
        { "lines, fastest", Lines(300000), Z_BEST_SPEED },
        { "lines, smallest", Lines(300000), Z_BEST_COMPRESSION },
        { "lines, stored blocks", Lines(300000), Z_NO_COMPRESSION },
        { "noise", Noise(200000), Z_DEFAULT_COMPRESSION },
        { "one byte, over and over", QByteArray(5 << 20, 'x'), Z_BEST_COMPRESSION },
        // Large enough for the work shared with a second thread.
        { "lines past 16 MiB", Lines((qsizetype(17) << 20) + 3), Z_BEST_SPEED },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const QByteArray deflated = RawDeflate(c.data, c.level);
        // The text starts non-empty, to show that Whole replaces what it held.
        QByteArray text = "previous text";
        ASSERT_TRUE(Inflate::Whole(deflated, c.data.size(), ZlibCrc(c.data), text));
        EXPECT_EQ(text.size(), c.data.size());
        EXPECT_TRUE(text == c.data);
    }
}

// Whatever the data or the sizes and checksum it comes with, Whole gives the
// text that was deflated or nothing.
TEST(Inflate, WholeRefusesDataThatDoesNotMatchItsSizeOrChecksum)
{
    const QByteArray data = Lines(200000);
    const QByteArray deflated = RawDeflate(data);
    const quint32 crc = ZlibCrc(data);
    const qint64 size = data.size();
    QByteArray flipped = deflated;
    // XOR with 0x08 flips one bit in the middle byte of the stream.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x08);
    // Bytes after the end of the stream, here a zip central directory signature, are ignored. A
    // first byte of 0x07 sets the final-block bit and block type 3, which deflate reserves. With
    // size zero the checksum 0 is the empty text's, so only the data past the stated size can
    // refuse it.
    const struct {
        const char* title;
        QByteArray compressed;
        qint64 size;
        quint32 crc;
        bool read;
    } cases[] = {
        { "intact", deflated, size, crc, true },
        { "followed by other bytes", deflated + "PK\x01\x02 and more", size, crc, true },
        { "size one byte larger", deflated, size + 1, crc, false },
        { "size one byte smaller", deflated, size - 1, crc, false },
        { "size zero", deflated, 0, 0, false },
        { "size negative", deflated, -1, crc, false },
        { "size more than the data can hold", deflated, 0x7FFFFFF0, crc, false },
        { "checksum with one bit changed", deflated, size, crc ^ 0x80, false },
        { "without its last byte", deflated.chopped(1), size, crc, false },
        { "cut to half", deflated.first(deflated.size() / 2), size, crc, false },
        { "no data", QByteArray(), size, crc, false },
        { "a bit changed in the middle", flipped, size, crc, false },
        { "a block of the reserved type", QByteArray("\x07") + deflated.sliced(1), size, crc, false },
        { "noise", Noise(deflated.size()), size, crc, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QByteArray text = "previous text";
        EXPECT_EQ(Inflate::Whole(c.compressed, c.size, c.crc, text), c.read);
        // A refused input leaves the text empty, neither the previous text nor a partial result.
        EXPECT_TRUE(c.read ? text == data : text.isEmpty());
    }
}
