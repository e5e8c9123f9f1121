#include "DemoFixture.h"

#include <cstdlib>

TEST_F(DemoFixture, Screenshot)
{
    const char* path = std::getenv("CONTROLSDEMO_SHOT");
    ASSERT_TRUE(person.screen.SaveScreenshot(path != NULL ? path : "/tmp/controlsdemo.png"));
}

