// The reader of the update server's descriptor on any answer.
#include "core/update/bwupdate.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    const bwUpdate::Descriptor read = bwUpdate::ReadDescriptor(Fuzz::Bytes(data, size));
    if (read.Seen) {
        bwUpdate::VersionIsNew(read);
        bwUpdate::IsPlainFileName(read.DownloadName);
        bwUpdate::ReleaseNotesAddress(read);
    }
    // Read again over itself, as a second answer of one run is.
    const bwUpdate::Descriptor again = bwUpdate::ReadDescriptor(Fuzz::Bytes(data, size), read);
    Fuzz::Check(again == read, "an answer read over itself gives itself");
    return 0;
}
