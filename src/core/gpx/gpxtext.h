#pragma once

#include "core/base/textutil.h"
#include "core/gpx/tagstream.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

class MappedFile;

// The GPX text of the file being imported and the cursor of its tag stream.
class GpxText {
public:
    QByteArray GPX_Memory;
    qint32 GPX_MemoryLen = 0;
    qint32 GPX_MemoryOffset = 0;

    // Large files are mapped into memory rather than copied; GPX_Memory then
    // refers to this mapping.
    std::shared_ptr<MappedFile> GPX_MemoryMapping;

    // Puts `text` into the buffer and sets the cursor to its start; `mapping`
    // keeps the memory alive that `text` refers to, if any.
    void GPX_SetMemory(QByteArray text, std::shared_ptr<MappedFile> mapping = {});

    bool AtEnd() const { return GPX_MemoryOffset >= GPX_MemoryLen; }

    // Next piece of the text from the cursor: up to and including the '>' of
    // the first "><" when a CR LF follows somewhere after it, otherwise up to
    // the first CR LF (which is consumed with it), otherwise the whole rest.
    // Comes back trimmed; the view stays valid until the buffer changes.
    // Inline so that the scanner's loop runs without calls.
    QByteArrayView GPX_NextLine();

    // Position of the last CR LF of the buffer (-1: none), found once per
    // buffer: a "><" only splits when a CR LF follows it.
    qsizetype LastCrLf();

private:
    const char* lastCrLfData_ = nullptr;
    qint32 lastCrLfLen_ = -1;
    qsizetype lastCrLf_ = -1;
};

inline QByteArrayView GpxText::GPX_NextLine()
{
    const qsizetype len = GPX_MemoryLen;
    const qsizetype from = GPX_MemoryOffset;
    if (from >= len)
        return QByteArrayView();

    const char* s = GPX_Memory.constData();
    const qsizetype at = TagStream::FindBoundary(s, from, len);

    qsizetype pieceEnd = len; // no boundary: the whole rest is one piece
    qsizetype next = len;
    if (at >= 0 && s[at] == '\r') {
        pieceEnd = at;
        next = at + 2;
    } else if (at >= 0 && LastCrLf() > at) {
        // A "><" splits only when a CR LF still follows; without one the
        // rest of the buffer stays a single piece.
        pieceEnd = at + 1;
        next = at + 1;
    }
    GPX_MemoryOffset = qint32(next);
    return Text::TrimAscii(QByteArrayView(s + from, pieceEnd - from));
}
