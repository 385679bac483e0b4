// The reader of zipped pocket queries on any archive, named "pq.zip" (the
// member named like it, or none) and "12345_pq.zip" (also the one member of
// its number when none is named like it).
#include "core/gpx/gpxfile.h"
#include "core/gpx/importproblem.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QString path = Fuzz::WriteFile(QStringLiteral("pq.zip"), Fuzz::Bytes(data, size));

    QByteArray text;
    GpxFile::ReadCause cause;
    const bool read = GpxFile::ReadText(path, text, &cause);
    Fuzz::Check(read || text.isEmpty(), "a failed read leaves the text empty");
    Fuzz::Check(!read || cause.problem == ImportProblem::None, "a read that worked has no cause");

    const QStringList members = GpxFile::ArchiveMembers(path, 50);
    Fuzz::Check(members.size() <= 50, "at most the names asked for");

    const QString numbered = Fuzz::WriteFile(QStringLiteral("12345_pq.zip"), Fuzz::Bytes(data, size));
    QByteArray taken;
    GpxFile::ReadCause numberedCause;
    const bool readNumbered = GpxFile::ReadText(numbered, taken, &numberedCause);
    Fuzz::Check(readNumbered || taken.isEmpty(), "a failed read leaves the text empty");
    Fuzz::Check(!readNumbered || numberedCause.problem == ImportProblem::None, "a read that worked has no cause");
    return 0;
}
