#pragma once
// The threads kept for long row fills: SpreadData::LoadRows, and a window's own pass over the rows it
// loaded.
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <latch>
#include <memory>
#include <vector>

// Threads kept for the long fills, so that a load does not start threads of its own. Run(k, work)
// runs work on this thread and on up to k helpers at once, and returns when all have finished; a
// helper that has not started by the time this thread is done is called off.
class FillPool {
public:
    static FillPool& Get()
    {
        static FillPool* pool = new FillPool; // kept to the end of the program
        return *pool;
    }
    int Helpers() const { return pool_.maxThreadCount(); }
    void Run(int helpers, const std::function<void()>& work)
    {
        if (helpers <= 0) {
            work();
            return;
        }
        std::latch done(helpers);
        std::vector<std::unique_ptr<Task>> tasks;
        for (int i = 0; i < helpers; ++i) {
            tasks.push_back(std::make_unique<Task>(work, done));
            pool_.start(tasks.back().get());
        }
        work();
        for (auto& t : tasks)
            if (pool_.tryTake(t.get()))
                done.count_down();
        done.wait();
    }

private:
    struct Task : QRunnable {
        Task(const std::function<void()>& w, std::latch& d) : work(w), done(d) { setAutoDelete(false); }
        void run() override
        {
            work();
            done.count_down();
        }
        const std::function<void()>& work;
        std::latch& done;
    };
    FillPool()
    {
        pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 3));
        pool_.setExpiryTimeout(-1);
    }
    QThreadPool pool_;
};
