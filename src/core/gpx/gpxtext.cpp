/*
 * Fills the importer's text buffer and caches where its last CR LF lies, searching again only when
 * the buffer's data or length change.
 */
#include "core/gpx/gpxtext.h"

#include "core/gpx/mappedfile.h"

void GpxText::GPX_SetMemory(QByteArray text, std::shared_ptr<MappedFile> mapping)
{
    Q_ASSERT(text.size() <= 0x7FFFFFFF);
    GPX_Memory = std::move(text);
    GPX_MemoryMapping = std::move(mapping);
    GPX_MemoryLen = qint32(GPX_Memory.size());
    GPX_MemoryOffset = 0;
    // A null cached pointer never equals the buffer's data, so the next LastCrLf searches the new
    // text.
    lastCrLfData_ = nullptr;
}

qsizetype GpxText::LastCrLf()
{
    const char* s = GPX_Memory.constData();
    if (lastCrLfData_ != s || lastCrLfLen_ != GPX_MemoryLen) {
        lastCrLfData_ = s;
        lastCrLfLen_ = GPX_MemoryLen;
        lastCrLf_ = TagStream::FindLastCrLf(s, GPX_MemoryLen);
    }
    return lastCrLf_;
}
