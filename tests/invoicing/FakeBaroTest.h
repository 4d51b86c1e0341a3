#pragma once
// Tests of the Barobill clients: the settings point at the fake services on loopback, and every test
// ends by checking that no request broke the services' rules.
#include "FakeBarobill.h"
#include "TestKit.h"

#include <memory>

class FakeBaroTest : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        fake = std::make_unique<fakebaro::FakeBarobill>();
        fake->UseInSettings();
    }
    void TearDown() override
    {
        EXPECT_TRUE(fake->Violations().isEmpty()) << fake->Violations().join("\n").toStdString();
        fake.reset();
        VelquenTest::TearDown();
    }
    std::unique_ptr<fakebaro::FakeBarobill> fake;
};
