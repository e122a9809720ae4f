#include "support/widgets.h"
#include "ui/application.h"

int main(int argc, char *argv[])
{
    testing::InitGoogleMock(&argc, argv);
    const tarvello::test::Environment environment;
    tarvello::test::useLargeScreen();
    const tarvello::Application application(argc, argv);
    return RUN_ALL_TESTS();
}
