#pragma once
// The demo's line simulator as a test runs it: started on a free port, ended with the object.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTest>

class LineSimulator {
public:
    LineSimulator(const QString& program, int secondsBetweenCalls)
    {
        sim_.start(program, {"0", QString::number(secondsBetweenCalls)});
        if (sim_.waitForStarted(5000) && QTest::qWaitFor([&] { return sim_.canReadLine(); }, 5000))
            port_ = sim_.readLine().trimmed().toInt();
    }
    ~LineSimulator()
    {
        sim_.kill();
        sim_.waitForFinished(5000);
    }
    LineSimulator(const LineSimulator&) = delete;
    LineSimulator& operator=(const LineSimulator&) = delete;
    // The port it listens on; 0 when it did not start.
    int port() const { return port_; }
    QByteArray errors() { return sim_.readAllStandardError(); }

private:
    QProcess sim_;
    int port_ = 0;
};
