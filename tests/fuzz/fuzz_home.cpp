// The reader of the home position (--home, the challenges window) on any text.
#include "core/report/geography.h"
#include "fuzzsupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Setup();
    GridReport::Position home;
    QString problem;
    const QString text = QString::fromUtf8(Fuzz::Bytes(data, size));
    if (GridReport::ParseHome(text, &home, &problem)) {
        // Only ASCII digits are read; a home with others would be read wrongly.
        for (const QChar c : text)
            Fuzz::Check(!c.isDigit() || (c >= u'0' && c <= u'9'), "a home is written in ASCII digits");
        Fuzz::Check(std::isfinite(home.latitude) && home.latitude >= -90 && home.latitude <= 90,
            "a home's latitude lies in -90..90");
        Fuzz::Check(std::isfinite(home.longitude) && home.longitude >= -180 && home.longitude <= 180,
            "a home's longitude lies in -180..180");
        Fuzz::Check(std::isfinite(GridReport::GreatCircleKm(home, GridReport::Position { 52.5, 13.4 })),
            "distances from a home are numbers");
    } else {
        Fuzz::Check(!problem.isEmpty(), "a refused home says what is wrong");
    }
    return 0;
}
