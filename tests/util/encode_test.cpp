// The request text encoder and the file helpers.
#include "shell/VbError.h"
#include "util/modEncode.h"
#include "util/modFileCommon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(EncodeHexReverse, Table)
{
    struct Case {
        QString text;
        QString hex;
    };
    const Case cases[] = {
        {"", ""},
        {"abc", "006300620061"},
        {" ", "0020"},
        {QStringLiteral("가a"), "0061B0A1"},
        {QStringLiteral("가나다"), "B4D9B3AAB0A1"},
        {QStringLiteral("TEST_홍길동"), "B5BFB1E6C8AB005F0054005300450054"},
        {QStringLiteral("a@b.kr"), "0072006B002E00620040" "0061"},
        {QStringLiteral("\u0E01x"), "0078003F"}, // a character the code page lacks is "?"
    };
    for (const Case& c : cases)
        EXPECT_EQ(modEncode::EncodeHexReverse(c.text), c.hex) << c.text.toStdString();
}

TEST(EncodeHexReverse, LongTextsEncodeWhole)
{
    // 254 characters give 1016 digits; longer texts no longer overflow.
    for (int n : {254, 255, 1000}) {
        QString text;
        for (int i = 0; i < n; ++i)
            text += i % 2 ? QStringLiteral("한") : QStringLiteral("z");
        const QString hex = modEncode::EncodeHexReverse(text);
        ASSERT_EQ(hex.size(), 4 * n);
        // reversed: the last character comes first
        EXPECT_EQ(hex.left(4), n % 2 ? QStringLiteral("007A") : QStringLiteral("C7D1"));
        EXPECT_EQ(hex.right(4), QStringLiteral("007A"));
    }
}

TEST(FileCommon, ExistsAndDelete)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("page.bmp"), hidden = dir.filePath(".page.jpg");
    for (const QString& p : {plain, hidden}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QFile::setPermissions(hidden, QFileDevice::ReadOwner);
    EXPECT_FALSE(modFileCommon::FileExists(QString()));
    EXPECT_FALSE(modFileCommon::FileExists(dir.path())); // a folder is not a file
    EXPECT_FALSE(modFileCommon::FileExists(dir.filePath("none.jpg")));
    EXPECT_TRUE(modFileCommon::FileExists(plain));
    EXPECT_TRUE(modFileCommon::FileExists(hidden));

    EXPECT_NO_THROW(modFileCommon::DeleteFile(dir.filePath("none.jpg")));
    EXPECT_NO_THROW(modFileCommon::DeleteFile(QString()));
    modFileCommon::DeleteFile(hidden); // read-only and hidden
    EXPECT_FALSE(QFile::exists(hidden));
    modFileCommon::DeleteFile(plain);
    EXPECT_FALSE(QFile::exists(plain));
    modFileCommon::DeleteFile(dir.path()); // a folder is left alone
    EXPECT_TRUE(QDir(dir.path()).exists());
}

TEST(FileCommon, DeleteRaisesWhenTheFileStays)
{
    // Files of the process table cannot be deleted, not even by the superuser.
    const QString path = QStringLiteral("/proc/self/status");
    ASSERT_TRUE(modFileCommon::FileExists(path));
    try {
        modFileCommon::DeleteFile(path);
        ADD_FAILURE() << "no error";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbError::kPermissionDenied);
    }
}
