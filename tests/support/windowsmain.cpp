#include "support/widgets.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    testing::InitGoogleMock(&argc, argv);
    const tarvello::test::Environment environment;
    tarvello::test::useLargeScreen();
    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
