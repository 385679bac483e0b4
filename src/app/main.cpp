/*
 * Calls OutputFile::IgnoreFileSizeSignal first, then returns the application's run result as the
 * exit status.
 */
#include "core/base/outputfile.h"
#include "gui/shell/app.h"

int main(int argc, char** argv)
{
    OutputFile::IgnoreFileSizeSignal();
    return RunLorvanik(argc, argv);
}
