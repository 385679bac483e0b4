// The reader of the update server's descriptor on any answer.
#include "core/update/bwupdate.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    bwUpdate::Reset();
    if (bwUpdate::ReadDescriptor(Fuzz::Bytes(data, size))) {
        bwUpdate::VersionIsNew();
        bwUpdate::IsPlainFileName(bwUpdate::DownloadName);
        bwUpdate::ReleaseNotesAddress();
    }
    bwUpdate::Reset();
    return 0;
}
