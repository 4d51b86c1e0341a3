#pragma once
// Waits for a WebView's loads as QSignalSpy waits for a signal: counts the loads that finish after
// the spy is made.
#include "util/WebView.h"

#include <QPointer>
#include <QTest>

class LoadSpy {
public:
    explicit LoadSpy(WebView* view) : view_(view), start_(view->LoadsFinished()) {}
    int count() const { return view_ ? view_->LoadsFinished() - start_ : 0; }
    // True when one more load finished within `ms`.
    bool wait(int ms)
    {
        const int seen = count();
        return QTest::qWaitFor([&] { return count() > seen; }, ms);
    }

private:
    QPointer<WebView> view_;
    int start_;
};
