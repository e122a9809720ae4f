#include "support/environment.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    testing::InitGoogleMock(&argc, argv);
    const tarvello::test::Environment environment;
    const QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
