#pragma once

#include "core/base/clock.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace MapTest {

// A tile of one colour, as a tile server sends it.
inline QByteArray TilePng(QRgb colour)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every test keeps its tiles in a cache folder of its own
// ($XDG_CACHE_HOME in a temporary folder), and leaves the clock as it was.
class CacheFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", dir.path().toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("XDG_CACHE_HOME", saved_);
        FreezeNow(QDateTime());
    }

    QString CacheRoot() const { return dir.path() + QStringLiteral("/lorvanik/tiles"); }

    QTemporaryDir dir;

private:
    QByteArray saved_;
};

} // namespace MapTest
