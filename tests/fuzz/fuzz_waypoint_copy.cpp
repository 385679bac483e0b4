// The copy of chosen waypoints out of pocket queries on any file: the codes
// asked for are taken from the file's own <name> lines.
#include "core/gpx/waypointcopy.h"
#include "fuzzsupport.h"

#include <QByteArrayList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QByteArray bytes = Fuzz::Bytes(data, size);
    const QString path = Fuzz::WriteFile(QStringLiteral("copy.gpx"), bytes);
    std::vector<QByteArray> codes { "GC1", "gc1" };
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.startsWith("<name>") && t.endsWith("</name>") && codes.size() < 8)
            codes.push_back(t.mid(6, t.size() - 13));
    }
    const WaypointCopy::Outcome out = WaypointCopy::Copy({ { { path }, { path } } }, codes);
    if (out.ok) {
        // Header and elements come from the file; only the closing tag is added.
        Fuzz::Check(out.text.endsWith("</gpx>\r\n") || out.text.endsWith("</gpx>\n"), "the copy is closed");
        Fuzz::Check(
            out.text.size() <= 2 * bytes.size() * qsizetype(codes.size()) + 16, "the copy holds the file's bytes");
    } else {
        Fuzz::Check(!out.error.isEmpty() || !out.missing.isEmpty(), "a copy not made says why");
    }
    return 0;
}
