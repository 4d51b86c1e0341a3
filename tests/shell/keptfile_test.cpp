#include "TestKit.h"

#include "shell/KeptFile.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <thread>
#include <vector>

using KeptFileTest = VelquenTest;

// Programs of the user change the same kept file at once: each re-reads it under the lock, so
// no one's lines are lost. Lines this one does not touch stay as they are; an empty file goes.
TEST_F(KeptFileTest, WritersAtOnceKeepEveryLine)
{
    const QString name = "kept.txt", path = home() + "/" + name;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("다른 프로그램의 줄\r\n\n");
    }
    constexpr int kWriters = 4, kEach = 10;
    std::vector<std::thread> writers;
    std::vector<int> failed(kWriters, 0);
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i)
                if (!KeptFile::ChangeLines(home(), name, [&](QStringList& lines) {
                        QThread::msleep(2); // another writer would come in here
                        lines << QStringLiteral("줄 %1-%2").arg(w).arg(i);
                        return true;
                    }))
                    ++failed[w];
        });
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(failed, std::vector<int>(kWriters, 0));

    QStringList lines = KeptFile::ReadLines(path);
    ASSERT_EQ(lines.size(), 1 + kWriters * kEach) << lines.join(" | ").toStdString();
    EXPECT_EQ(lines.takeFirst(), "다른 프로그램의 줄");
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kEach; ++i)
            EXPECT_TRUE(lines.contains(QStringLiteral("줄 %1-%2").arg(w).arg(i))) << w << "-" << i;
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_FALSE(QFile::exists(path + ".lock"));

    // An edit that declines leaves the file as it is; one that leaves nothing removes it.
    const QByteArray before = [&] { QFile f(path); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); }();
    EXPECT_TRUE(KeptFile::ChangeLines(home(), name, [](QStringList& l) { l.clear(); return false; }));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(KeptFile::ChangeLines(home(), name, [](QStringList& l) { l.clear(); return true; }));
    EXPECT_FALSE(QFile::exists(path));
}

// The program folder first, then the user's data folder; once where the program is installed there.
TEST_F(KeptFileTest, FoldersAreTheProgramFolderThenTheDataFolder)
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const QString data = home() + "/data/velquen";
    qputenv("XDG_DATA_HOME", (home() + "/data").toUtf8());
    EXPECT_EQ(KeptFile::Folders(), (QStringList{QDir::cleanPath(home()), data}));
    qputenv("VELQUEN_HOME", (home() + "/data/./velquen/").toUtf8());
    EXPECT_EQ(KeptFile::Folders(), QStringList{data});
    qputenv("VELQUEN_HOME", home().toUtf8());
    saved.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", saved);
}

// A line added to a set-aside file: to the first folder that takes it, once however often it is
// added; the next folder when the first cannot take the file; nowhere (empty) when none can.
TEST_F(KeptFileTest, AddedLineIsWrittenOnceToTheFirstFolderThatTakesIt)
{
    const QString first = home() + "/a", second = home() + "/b", name = "aside.txt";
    ASSERT_TRUE(QDir().mkpath(first) && QDir().mkpath(second));
    auto lines = [&](const QString& folder) { return KeptFile::ReadLines(folder + "/" + name); };
    EXPECT_EQ(KeptFile::AddLine({first, second}, name, "하나"), first + "/" + name);
    EXPECT_EQ(KeptFile::AddLine({first, second}, name, "하나"), first + "/" + name);
    EXPECT_EQ(KeptFile::AddLine({first, second}, name, "둘"), first + "/" + name);
    EXPECT_EQ(lines(first), (QStringList{"하나", "둘"}));
    EXPECT_FALSE(QFile::exists(second + "/" + name));

    // a folder in the file's place: the first folder refuses it
    ASSERT_TRUE(QDir().mkpath(home() + "/c/" + name));
    EXPECT_EQ(KeptFile::AddLine({home() + "/c", second}, name, "셋"), second + "/" + name);
    EXPECT_EQ(KeptFile::AddLine({home() + "/c", second}, name, "셋"), second + "/" + name);
    EXPECT_EQ(lines(second), QStringList{"셋"});
    EXPECT_EQ(KeptFile::AddLine({home() + "/c"}, name, "넷"), QString());
    EXPECT_EQ(lines(first), (QStringList{"하나", "둘"}));
}
