#pragma once
// DbTest (or DemoDbTest) whose program connections run through a loopback proxy from the start: the
// databases opened through `proxy` at SetUp, and the proxy accepting again at TearDown, before the
// databases are dropped. A fixture that needs the proxy accepting before its own teardown (closing
// a window) calls proxy.Up() there first.
//
//   class SomeOutageTest : public ProxiedDbTest<DemoDbTest> { ... };
//   proxy.Down();  ... the user's action ...  proxy.Up();
#include "PgProxy.h"
#include "TestKit.h"

template <class Base = DbTest> class ProxiedDbTest : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        RouteThroughProxy(proxy, this->centralDb);
        this->OpenAll();
    }
    void TearDown() override
    {
        proxy.Up();
        Base::TearDown();
    }
    PgProxy proxy;
};
