#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Every test binary runs with a core application (file paths, locale, clock)
// and a fixed locale so that dates read the same everywhere.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
