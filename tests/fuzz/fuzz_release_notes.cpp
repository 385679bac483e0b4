// The release notes' reduction to safe HTML on any answer, as UTF-8.
#include "core/update/releasenotes.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const QString text = QString::fromUtf8(Fuzz::Bytes(data, size));
    ReleaseNotes::SafeHtml(text);
    ReleaseNotes::IsWebAddress(text);
    return 0;
}
