#include "gui/shell/app.h"

int main(int argc, char** argv)
{
    return RunLorvanik(argc, argv);
}
