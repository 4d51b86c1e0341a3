/*
 * Checks how settings, registry values and GUIDs are stored and read back, comparing raw bytes on
 * disk where encoding or layout matters. The settings tests write through modINI, or put bytes
 * down directly with writeBytes, and then look at the result through modINI or fileBytes. The
 * registry tests run the loaders of modMain, which leave their results in globals, so a second
 * load is compared with what the first one left. Expected file texts go through Cp949 because the
 * settings file holds code page 949, not UTF-8.
 */
#include "TestKit.h"

#include "shell/Cp949.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shell/modRegistry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that can't be opened gives the same empty array as an empty file, so a missing file
    // shows up as a failed comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeBytes(const QString& path, const QByteArray& b)
{
    QFile f(path);
    // A failed ASSERT_TRUE returns from this helper alone; the calling test carries on with the
    // failure recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}
} // namespace

using SettingsTest = VelquenTest;

TEST_F(SettingsTest, FreshFileHoldsExactlyTheSevenDefaultKeys)
{
    modMain::CreateDefaultSettings(SettingIni());
    const QString expected = QStringLiteral(
        "[서버]\r\n회사아이디=\r\n인증번호=\r\n[로그인]\r\n아이디=\r\n정보저장=아니오\r\n"
        "[옵션]\r\n표높이설정=18\r\n[출력폼]\r\n운송현황출력폼=\r\n명세서출력폼=\r\n");
    EXPECT_EQ(fileBytes(SettingIni()), Cp949::Encode(expected));
    EXPECT_EQ(modINI::ReadIniValue("로그인", "정보저장", SettingIni()), QStringLiteral("아니오"));
}

TEST_F(SettingsTest, KoreanRoundTripsAsCodePage949Bytes)
{
    ASSERT_TRUE(modINI::WriteIniValue("데이타", "파일위치", QStringLiteral("자료.db"), SettingIni()));
    const QByteArray bytes = fileBytes(SettingIni());
    EXPECT_TRUE(bytes.contains(Cp949::Encode(QStringLiteral("[데이타]"))));
    EXPECT_TRUE(bytes.contains(Cp949::Encode(QStringLiteral("파일위치=자료.db"))));
    EXPECT_FALSE(bytes.contains(QStringLiteral("데이타").toUtf8()));
    EXPECT_EQ(modINI::ReadIniValue("데이타", "파일위치", SettingIni()), QStringLiteral("자료.db"));
}

TEST_F(SettingsTest, WriteChangesOneLineAndLeavesTheRest)
{
    writeBytes(SettingIni(), Cp949::Encode(QStringLiteral(
        "; 메모\r\n[서버]\r\n회사아이디=OLD\r\n인증번호=1\r\n\r\n[옵션]\r\n표높이설정=20\r\n")));
    // Three cases in turn: an existing key is replaced in place, a new key goes after the last key
    // of its section and before the blank line, and a new section goes to the end of the file.
    modINI::WriteIniValue("서버", "회사아이디", "NEW", SettingIni());
    modINI::WriteIniValue("서버", "추가", "x", SettingIni());
    modINI::WriteIniValue("새구역", "키", "값", SettingIni());
    EXPECT_EQ(fileBytes(SettingIni()), Cp949::Encode(QStringLiteral(
        "; 메모\r\n[서버]\r\n회사아이디=NEW\r\n인증번호=1\r\n추가=x\r\n\r\n[옵션]\r\n표높이설정=20\r\n"
        "[새구역]\r\n키=값\r\n")));
    // sections and keys match without regard to case, values are trimmed
    writeBytes(SettingIni(), "[Opt]\nKey =  v1  \n");
    EXPECT_EQ(modINI::ReadIniValue("opt", "KEY", SettingIni()), "v1");
}

TEST_F(SettingsTest, LongValuesComeBackCutAndMissingReadsEmpty)
{
    const QString longValue = QString(600, QChar(0xAC00)); // 1200 bytes
    modINI::WriteIniValue("a", "b", longValue, SettingIni());
    const QString back = modINI::ReadIniValue("a", "b", SettingIni());
    EXPECT_EQ(back, longValue.left(511)); // 1022 bytes: the next character would pass 1023
    EXPECT_LE(Cp949::ByteLength(back), modINI::kMaxValueBytes);
    EXPECT_EQ(modINI::ReadIniValue("a", "zz", SettingIni()), "");
    EXPECT_EQ(modINI::ReadIniValue("a", "b", home() + "/missing.ini"), "");
    // a folder where the file should be: nothing read, the write reports failure, no crash
    const QString dir = home() + "/dir.ini";
    // Makes dir.ini a folder, so opening it as a file has to fail.
    QDir().mkpath(dir);
    EXPECT_EQ(modINI::ReadIniValue("a", "b", dir), "");
    EXPECT_FALSE(modINI::WriteIniValue("a", "b", "c", dir));
}

TEST_F(SettingsTest, RegistryValuesAndIdentities)
{
    using namespace modMain;
    EXPECT_EQ(modRegistry::RegistryRead(kTempDbKey), "");
    LoadScratchTableNames();
    // The 35 characters are the three of TMP and 32 more without hyphens.
    EXPECT_EQ(gScratchTable.size(), 35);
    EXPECT_TRUE(gScratchTable.startsWith("TMP"));
    EXPECT_FALSE(gScratchTable.contains('-'));
    EXPECT_EQ(gScratchTable2, gScratchTable + "2");
    const QString first = gScratchTable;
    LoadScratchTableNames(); // made once
    EXPECT_EQ(gScratchTable, first);

    modRegistry::RegistryWrite(kTempDbKey, "TMP12345678901234567"); // shortened to 20 characters
    LoadScratchTableNames();
    // The 20 stored characters get 15 trailing blanks to reach 35, so the second name still has
    // 36.
    EXPECT_EQ(gScratchTable, QString("TMP12345678901234567").leftJustified(35, ' '));
    EXPECT_EQ(gScratchTable2.size(), 36);

    LoadMachineGuid();
    EXPECT_EQ(gMachineGuid.size(), 36);
    // The version digit 4 is the third digit of its group, not the first, because the bytes are
    // printed in memory order.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{2}4[0-9A-F]-[89AB][0-9A-F]{3}-[0-9A-F]{12}$")
                    .match(gMachineGuid).hasMatch()) << gMachineGuid.toStdString();
    const QString guid = gMachineGuid;
    LoadMachineGuid();
    EXPECT_EQ(gMachineGuid, guid);
    modRegistry::RegistryWrite(kMachineGuidKey, ""); // deleted: the next start makes a new one
    LoadMachineGuid();
    EXPECT_NE(gMachineGuid, guid);
}

TEST_F(SettingsTest, GuidTextKeepsMemoryOrder)
{
    QByteArray b = QByteArray::fromHex("0123456789ABCDEF0A0B0C0D0E0F1011");
    // No byte swapping: the first group stays 01234567, where the usual little-endian reading of a
    // GUID would print 67452301.
    EXPECT_EQ(modMain::GuidText(b), "01234567-89AB-CDEF-0A0B-0C0D0E0F1011");
}

TEST_F(SettingsTest, GuidFailuresTellTheUser)
{
    ui().randomFails = true;
    // Both makers return empty text on failure, but only the scratch one also ends the program.
    EXPECT_EQ(modMain::MakeMachineGuid(), "");
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "Error while creating GUID!");
    EXPECT_EQ(ui().messages[0].title, "Velquen");
    EXPECT_FALSE(ui().ended);
    EXPECT_EQ(modMain::MakeScratchGuid(), "");
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("고유번호생성에 실패했습니다.\n프로그램을 종료합니다."));
    EXPECT_TRUE(ui().ended);
}

TEST_F(SettingsTest, UnwritableRegistryStoreReadsEmpty)
{
    // the store's folder is a plain file: writes fail silently, reads give empty text
    writeBytes(home() + "/registry", "x");
    EXPECT_FALSE(modRegistry::RegistryWrite(modMain::kTempDbKey, "TMPX"));
    EXPECT_EQ(modRegistry::RegistryRead(modMain::kTempDbKey), "");
    modMain::LoadMachineGuid();
    // With nothing stored, the global holds 36 blanks and so keeps the width of a real GUID.
    EXPECT_EQ(modMain::gMachineGuid, QString(36, ' '));
}
