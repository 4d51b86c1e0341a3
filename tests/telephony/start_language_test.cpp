// The start-up reads the system locale in Korean whatever the desktop's language settings say: the
// file dialog's sizes come from it. Each case starts this test program anew (the locale is read once,
// first thing in main) with the desktop's settings, opens the file dialog on a folder holding a
// 13-byte file and reads that file's size column.
#include "TestKit.h"

#include "shell/Seams.h"
#include "shellui/Translations.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

namespace {

int FileDialogSize()
{
    ShellUi::InstallQtTranslations();
    QString size;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* list = dialog ? dialog->findChild<QTreeView*>() : nullptr;
        if (!list || !list->model())
            return;
        const QModelIndex root = list->rootIndex();
        for (int r = 0; r < list->model()->rowCount(root); ++r)
            if (list->model()->index(r, 0, root).data().toString() == QStringLiteral("열세바이트.txt"))
                size = list->model()->index(r, 1, root).data().toString();
        if (size.isEmpty())
            return;
        poll.stop();
        dialog->reject();
    });
    poll.start(20);
    RealSeams().OpenFileName(nullptr, QStringLiteral("열기"), qEnvironmentVariable("VELQUEN_CHILD_FOLDER"), QString());
    // what the start-up left of the desktop's setting, then the size shown
    std::printf("%s\n%s\n", qgetenv("LANGUAGE").constData(), size.toUtf8().constData());
    return size.isEmpty() ? 1 : 0;
}
const bool kRegistered = TestChild::Register("file-dialog-size", &FileDialogSize);

} // namespace

TEST(StartLanguage, TheFileDialogShowsSizesInKoreanWhateverTheDesktopLanguage)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("열세바이트.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("thirteen byte");
    file.close();
    const QString korean = QLocale(QLocale::Korean, QLocale::SouthKorea).formattedDataSize(13);
    ASSERT_NE(korean, QLocale(QLocale::English).formattedDataSize(13));

    struct Case {
        const char *lang, *language, *lcAll;
    };
    const Case cases[] = {
        {"en_US.UTF-8", "en_US:en", nullptr},
        {"ko_KR.UTF-8", "en_US:en", nullptr},
        {"C.UTF-8", "en_US:en", nullptr},
        {"en_US.UTF-8", nullptr, "en_US.UTF-8"},
        {"ko_KR.UTF-8", "ko_KR:ko", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " LANGUAGE=" + (c.language ? c.language : "-") + " LC_ALL="
                     + (c.lcAll ? c.lcAll : "-"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LC_TIME", "LC_MONETARY"})
            env.remove(name);
        env.insert("LANG", c.lang);
        if (c.language)
            env.insert("LANGUAGE", c.language);
        if (c.lcAll)
            env.insert("LC_ALL", c.lcAll);
        env.insert("VELQUEN_TEST_CHILD", "file-dialog-size");
        env.insert("VELQUEN_CHILD_FOLDER", dir.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QStringList out = QString::fromUtf8(child.readAllStandardOutput()).split('\n');
        ASSERT_EQ(child.exitCode(), 0) << out.join('|').toStdString() << child.readAllStandardError().toStdString();
        ASSERT_GE(out.size(), 2);
        EXPECT_EQ(out[0], c.language ? c.language : "") << "the environment is put back as it was";
        EXPECT_EQ(out[1].toStdString(), korean.toStdString());
    }
}
