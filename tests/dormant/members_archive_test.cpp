// The archive classes on libzip: the file list, archiving, extraction under its options, passwords,
// replace answers, and archives that must be refused whole.
#include "TestKit.h"

#include "dormant/members/archive/CGUnzipFiles.h"
#include "dormant/members/archive/CGZipFiles.h"
#include "dormant/members/archive/modZIP.h"
#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/VbError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <zip.h>

#include <sys/stat.h>

namespace {

// Tests fill this by position, so the field order matters: {"link.db", "/etc/passwd", nullptr,
// true} is an entry without a password that is stored as a link. For a link, the data is the path
// it points to.
struct Entry {
    QString name;
    QByteArray data;
    const char* password = nullptr; // AES-256 when set
    bool link = false;
    bool cp949 = false; // the name in code page 949 without the UTF-8 flag, as Korean Windows tools write
};

// An ASSERT that fails in here returns from this helper alone; the calling test is marked as
// failed but runs on with whatever file is there.
void WriteZip(const QString& path, const std::vector<Entry>& entries)
{
    int err = 0;
    // ZIP_TRUNCATE drops the entries of an archive already at the path, so a test can write the
    // same file name again for each case.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const Entry& e : entries) {
        // With 0 as the last argument libzip neither copies nor frees the bytes, and it reads them
        // during zip_close. The entries must therefore stay alive and unchanged until then; a
        // temporary list in the call lives long enough.
        zip_source_t* src = zip_source_buffer(z, e.data.constData(), e.data.size(), 0);
        // Declaring the name as CP437 makes libzip store the encoded bytes as they are, without
        // the UTF-8 flag. The Korean Windows test checks both the missing flag and the raw bytes.
        const zip_int64_t i = e.cp949 ? zip_file_add(z, Cp949::Encode(e.name).constData(), src, ZIP_FL_ENC_CP437)
                                      : zip_file_add(z, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << e.name.toStdString();
        if (e.password) {
            ASSERT_EQ(zip_file_set_encryption(z, i, ZIP_EM_AES_256, e.password), 0);
        }
        // Unix tools keep the file mode in the upper 16 bits of the external attributes, hence the
        // shift. S_IFLNK in the mode is what makes the entry a symbolic link.
        if (e.link)
            zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    // The archive is written to disk here, not by the add calls, so errors in compressing,
    // encrypting or writing show up in this result.
    ASSERT_EQ(zip_close(z), 0);
}

// A file that cannot be opened gives "<missing>" instead of an empty array, so a comparison can
// tell it from a file that exists with no content.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Lists files by their path relative to the folder, sorted so that the order of the file system
// does not matter. Hidden files are included, and QDir::System adds broken links, so leftovers of
// those kinds show up as well. Folders are not listed: an empty folder and an absent one both give
// an empty list.
QStringList FilesBelow(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Creates the parent folders first and replaces any former content. The file is flushed and closed
// when f goes out of scope, so the caller can read it at once.
void WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Makes both headers of the named entry claim a smaller inflated size than its data has.
void ClaimSize(const QString& path, const QByteArray& name, quint32 claimed)
{
    QByteArray bytes = ReadFile(path);
    // ZIP headers hold numbers with the low byte first: 1000 is 0x3E8 and becomes E8 03 00 00.
    auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((claimed >> (8 * i)) & 0xFF);
    };
    int patched = 0;
    // The headers are found by scanning for their signatures. A central header has 46 fixed bytes
    // before the name, so stopping 46 short of the end keeps both writes inside the array.
    for (qsizetype i = 0; i + 46 < bytes.size(); ++i) {
        if (bytes.mid(i, 4) == QByteArray("PK\3\4", 4) && bytes.mid(i + 30, name.size()) == name) {
            // In a local header the inflated size is at offset 22 and the name begins at 30. The
            // central header has two more bytes in front of the size, which puts it at 24, with
            // the name at 46.
            put(i + 22);
            ++patched;
        } else if (bytes.mid(i, 4) == QByteArray("PK\1\2", 4) && bytes.mid(i + 46, name.size()) == name) {
            put(i + 24);
            ++patched;
        }
    }
    // One local and one central header are expected. The name is compared over its own length, so
    // an entry whose name merely begins with it would match too and make this count fail.
    ASSERT_EQ(patched, 2);
    WriteText(path, bytes);
}

} // namespace

// Both paths lie below home(), and neither is created here. Tests can therefore check that a run
// which fails early has not even made the output folder.
class ArchiveTest : public VelquenTest {
protected:
    QString zipPath() const { return home() + "/a.zip"; }
    QString out() const { return home() + "/out"; }
};

TEST_F(ArchiveTest, FileListRules)
{
    CGZipFiles zip;
    // A new list already holds the placeholder "querty", and the count is the number of names less
    // one, so it starts at 0 and the first real name makes it 1.
    EXPECT_EQ(zip.ZipFileCount(), 0);
    zip.AddFile("Alpha.txt");
    EXPECT_EQ(zip.ZipFileCount(), 1);
    // Names are compared without case, and the placeholder takes part in the comparison like any
    // name the caller added.
    for (const char* again : {"alpha.TXT", "QUERTY", "querty"}) {
        try {
            zip.AddFile(again);
            ADD_FAILURE() << again;
        } catch (const VbError& e) {
            // The number has its top bit set and would be negative as a signed 32-bit value; the
            // cast lets it be compared with the unsigned literal.
            EXPECT_EQ(unsigned(e.number()), 0x800407D1u);
            EXPECT_EQ(e.source(), "CGZip::AddFile");
            EXPECT_EQ(e.description(), "File is already in Zip List");
        }
    }
    EXPECT_EQ(zip.ZipFileCount(), 1);
    try {
        zip.RemoveFile("beta.txt");
        ADD_FAILURE();
    } catch (const VbError& e) {
        EXPECT_EQ(unsigned(e.number()), 0x800407D2u);
        EXPECT_EQ(e.source(), "CGZip::RemoveFile");
    }
    zip.RemoveFile("QUERTY");
    EXPECT_EQ(zip.ZipFileCount(), 0); // one name listed, one less than that
    zip.AddFile("querty");            // the placeholder is an ordinary name once removed
    EXPECT_EQ(zip.ZipFileCount(), 1);

    // flags store 1 or 0; the root reaches the archive run in upper case
    EXPECT_EQ(zip.RootDirectory(), "\\");
    zip.SetEncrypted(true);
    zip.SetIncludeSystemFiles(true);
    EXPECT_TRUE(zip.Encrypted());
    EXPECT_TRUE(zip.IncludeSystemFiles());
}

// MakeZipFile passes its names and settings to modZIP, which records them in gLastZipCall. The
// test reads that record to see what was handed over, and unpacks the result to see what was
// stored.
TEST_F(ArchiveTest, MakeZipFileHandsPlaceholderFirstAndWritesTheFile)
{
    WriteText(home() + "/data/local.db", "marker");
    CGZipFiles zip;
    zip.SetZipFileName(zipPath());
    zip.AddFile(home() + "/data/local.db");
    EXPECT_EQ(zip.MakeZipFile(), modZIP::kZipOk);
    // The count handed over includes the placeholder: "querty" and the one real file make 2.
    EXPECT_EQ(modZIP::gLastZipCall.count, 2);
    EXPECT_EQ(modZIP::gLastZipCall.names, QStringList({"querty", home() + "/data/local.db"}));
    EXPECT_EQ(modZIP::gLastZipCall.rootDirectory, "\\");
    EXPECT_EQ(modZIP::gLastZipCall.one, 1);
    // A name that matches no file is reported in the message text but does not fail the run, as
    // long as another name gives something to store.
    EXPECT_TRUE(zip.GetLastMessage().contains("name not matched: querty")) << zip.GetLastMessage().toStdString();

    // a lower-case root arrives upper-cased and still names the folder (compared without case)
    CGZipFiles rooted;
    rooted.SetZipFileName(home() + "/b.zip");
    rooted.SetRootDirectory(home().toLower() + "/");
    // Without the placeholder just the real file is left, so the count handed over below is 1 and
    // not 2.
    rooted.RemoveFile("querty");
    rooted.AddFile(home() + "/data/local.db");
    EXPECT_EQ(rooted.MakeZipFile(), modZIP::kZipOk);
    EXPECT_EQ(modZIP::gLastZipCall.rootDirectory, (home().toLower() + "/").toUpper());
    EXPECT_EQ(modZIP::gLastZipCall.count, 1);

    CGUnzipFiles unzip;
    EXPECT_EQ(unzip.Unzip(home() + "/b.zip", out()), modZIP::kUnzipOk);
    // The root was cut off the stored name: home()/data/local.db went in as data/local.db and
    // comes out under that path in the output folder.
    EXPECT_EQ(ReadFile(out() + "/data/local.db"), "marker");

    // nothing that exists to add
    CGZipFiles empty;
    empty.SetZipFileName(home() + "/c.zip");
    // The list holds the placeholder alone, and no such file exists. The run reports that there
    // was nothing to do and leaves no archive behind.
    EXPECT_EQ(empty.MakeZipFile(), modZIP::kZipNothingToDo);
    EXPECT_FALSE(QFile::exists(home() + "/c.zip"));
}

// The limit is on the names handed over, placeholder included: 99 files and "querty" are exactly
// 100 and pass. AddFile accepts one more, and the 101st name makes MakeZipFile raise the subscript
// error.
TEST_F(ArchiveTest, HundredEntriesAtMost)
{
    CGZipFiles zip;
    zip.SetZipFileName(zipPath());
    for (int i = 0; i < 99; ++i) {
        const QString p = home() + QString("/f/%1.txt").arg(i);
        WriteText(p, QByteArray::number(i));
        zip.AddFile(p);
    }
    EXPECT_EQ(zip.MakeZipFile(), modZIP::kZipOk);
    EXPECT_EQ(modZIP::gLastZipCall.count, 100);
    zip.AddFile(home() + "/f/extra.txt");
    try {
        zip.MakeZipFile();
        ADD_FAILURE();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbError::kSubscriptOutOfRange);
        EXPECT_EQ(e.source(), "CGZipFiles::MakeZipFile");
    }
}

TEST_F(ArchiveTest, RecurseAndUpdate)
{
    WriteText(home() + "/tree/a.txt", "a");
    WriteText(home() + "/tree/sub/b.txt", "b");
    CGZipFiles zip;
    zip.SetZipFileName(zipPath());
    // The root is given without a trailing slash here, and the stored names are still relative to
    // it: tree/a.txt, not /tree/a.txt.
    zip.SetRootDirectory(home());
    zip.AddFile(home() + "/tree");
    EXPECT_EQ(zip.MakeZipFile(), modZIP::kZipNothingToDo); // a folder without recursion adds nothing
    // The same object is run again with one option changed, so a run that found nothing must keep
    // the name list and the settings intact.
    zip.SetRecurseFolders(true);
    EXPECT_EQ(zip.MakeZipFile(), modZIP::kZipOk);
    EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipOk);
    EXPECT_EQ(FilesBelow(out()), QStringList({"tree/a.txt", "tree/sub/b.txt"}));
}

TEST_F(ArchiveTest, ExtractionOptions)
{
    WriteZip(zipPath(), {{"dir/one.txt", "line1\nline2\n"}, {"two words.txt", "2"}});
    CGUnzipFiles unzip;
    EXPECT_EQ(unzip.HonorDirectories(), true);
    EXPECT_EQ(unzip.OverWriteFiles(), true);
    EXPECT_EQ(unzip.CaseSensitive(), true);
    EXPECT_EQ(unzip.MessageLevel(), 2);
    unzip.SetZipFileName(zipPath());
    unzip.SetExtractDir(out());
    WriteText(out() + "/dir/one.txt", "old");
    // Empty arguments make Unzip use the archive and the folder set through the properties.
    EXPECT_EQ(unzip.Unzip("", ""), modZIP::kUnzipOk); // properties set before
    EXPECT_EQ(ReadFile(out() + "/dir/one.txt"), "line1\nline2\n"); // replaced without a question
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_TRUE(unzip.GetLastMessage().contains("inflating: dir/one.txt"));
    // A newly made CGZipFiles returns the text of the last extraction, so the message is shared by
    // both classes and not kept in each object. Any later run replaces it.
    EXPECT_EQ(CGZipFiles().GetLastMessage(), unzip.GetLastMessage());

    // Each case changes one option on a new object and names the files that must come out. An
    // empty list means the run ends with kUnzipOk without writing a file.
    struct Case {
        const char* what;
        std::function<void(CGUnzipFiles&)> set;
        QStringList files;
    } cases[] = {
        {"junk folders", [](CGUnzipFiles& u) { u.SetHonorDirectories(false); }, {"one.txt", "two words.txt"}},
        {"spaces", [](CGUnzipFiles& u) { u.SetSpaceToUnderScore(true); }, {"dir/one.txt", "two_words.txt"}},
        {"test only", [](CGUnzipFiles& u) { u.SetTestZip(true); }, {}},
        {"list only", [](CGUnzipFiles& u) { u.SetExtractList(1); }, {}},
        {"to the print text", [](CGUnzipFiles& u) { u.SetWriteToStdOut(true); }, {}},
    };
    for (const Case& c : cases) {
        // FilesBelow compares the whole folder, so files from the case before must be gone first.
        QDir(out()).removeRecursively();
        CGUnzipFiles u;
        c.set(u);
        EXPECT_EQ(u.Unzip(zipPath(), out()), modZIP::kUnzipOk) << c.what;
        EXPECT_EQ(FilesBelow(out()), c.files) << c.what;
    }
    // This depends on the order of the table: the message belongs to the last run, so the print
    // case has to stay at the end.
    EXPECT_TRUE(modZIP::gArchiveMessage.contains("line2")); // the last case printed the contents

    QDir(out()).removeRecursively();
    CGUnzipFiles crlf;
    crlf.SetConvertCRtoCRLF(true);
    EXPECT_EQ(crlf.Unzip(zipPath(), out()), modZIP::kUnzipOk);
    EXPECT_EQ(ReadFile(out() + "/dir/one.txt"), "line1\r\nline2\r\n");

    // keep existing files when not overwriting
    CGUnzipFiles keep;
    // With overwriting off, the existing file is skipped without a question, and the run still
    // counts as kUnzipOk.
    keep.SetOverWriteFiles(false);
    WriteText(out() + "/dir/one.txt", "kept");
    EXPECT_EQ(keep.Unzip(zipPath(), out()), modZIP::kUnzipOk);
    EXPECT_EQ(ReadFile(out() + "/dir/one.txt"), "kept");
}

// The setters take 32-bit values without complaint; it is Unzip that raises the overflow when a
// value does not fit into 16 bits. 32768 and -32769 lie one step outside the range, 32767 and
// -32768 are its ends.
TEST_F(ArchiveTest, NumberOptionsOverflow)
{
    WriteZip(zipPath(), {{"a.txt", "a"}});
    for (auto set : {&CGUnzipFiles::SetMessageLevel, &CGUnzipFiles::SetExtractList, &CGUnzipFiles::SetPrivilege}) {
        for (int32_t v : {32768, -32769}) {
            CGUnzipFiles u;
            (u.*set)(v);
            try {
                u.Unzip(zipPath(), out());
                ADD_FAILURE() << v;
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), VbError::kOverflow);
                EXPECT_EQ(e.source(), "CGUnZipFiles::Unzip");
            }
        }
    }
    // The check comes before any extraction work: after six failed runs the output folder has
    // still not been created.
    EXPECT_FALSE(QDir(out()).exists());
    CGUnzipFiles edge;
    edge.SetMessageLevel(32767);
    edge.SetPrivilege(-32768);
    EXPECT_EQ(edge.Unzip(zipPath(), out()), modZIP::kUnzipOk);
}

TEST_F(ArchiveTest, ReplaceAnswers)
{
    WriteZip(zipPath(), {{"a.txt", "new a"}, {"b.txt", "new b"}});
    WriteText(out() + "/a.txt", "old a");
    WriteText(out() + "/b.txt", "old b");
    CGUnzipFiles u;
    u.SetPromptOverwrite(true);
    // The answers are used up in the order of the entries: No keeps the old a.txt, Yes replaces
    // b.txt.
    ui().answers = {MsgResult::No, MsgResult::Yes};
    EXPECT_EQ(u.Unzip(zipPath(), out()), modZIP::kUnzipOk);
    EXPECT_EQ(ReadFile(out() + "/a.txt"), "old a");
    EXPECT_EQ(ReadFile(out() + "/b.txt"), "new b");
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[0].text, "Overwrite a.txt?");
    EXPECT_EQ(ui().messages[0].title, "VBUnZip32 - File Already Exists!");
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNoCancel);

    ui().answers = {MsgResult::Cancel};
    WriteText(out() + "/b.txt", "old b");
    // Called without arguments, Unzip uses the archive and folder of the call before. Cancel at
    // the question for a.txt ends the whole run, so b.txt is neither asked about nor replaced.
    EXPECT_EQ(u.Unzip(), modZIP::kUnzipAborted);
    EXPECT_EQ(ReadFile(out() + "/b.txt"), "old b");

    // The numbers are the codes the callback returns for each answer. Only the first pair names
    // its type; the other two are braces that take the type of the list from it.
    for (auto [answer, code] : {std::pair{MsgResult::Yes, 102}, {MsgResult::No, 100}, {MsgResult::Cancel, 104}}) {
        ui().answers = {answer};
        EXPECT_EQ(modZIP::OnUnzipReplace("x"), code);
    }
}

TEST_F(ArchiveTest, Passwords)
{
    // The plain entry stands between two encrypted ones, so the runs below show what happens to
    // the entries after a password question as well as to the one that caused it.
    WriteZip(zipPath(), {{"s1.txt", "secret 1", "pw1"}, {"plain.txt", "plain"}, {"s2.txt", "secret 2", "pw1"}});
    ui().inputs = {"pw1", "pw1"};
    EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipOk);
    EXPECT_EQ(ReadFile(out() + "/s1.txt"), "secret 1");
    EXPECT_EQ(ReadFile(out() + "/s2.txt"), "secret 2");
    EXPECT_TRUE(ui().inputs.empty()); // asked for each entry

    // one empty answer: no further question in the same run; the plain entry still comes out
    QDir(out()).removeRecursively();
    ui().inputs = {""};
    // Some entries were extracted and some skipped, which gives the warning code. When the only
    // entry fails, as further below, the result is kUnzipBadPassword.
    EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipWarning);
    EXPECT_EQ(FilesBelow(out()), QStringList({"plain.txt"}));
    EXPECT_EQ(modZIP::gPasswordDeclined, 1);

    // a wrong password writes nothing for that entry
    WriteZip(zipPath(), {{"s1.txt", "secret 1", "pw1"}});
    QDir(out()).removeRecursively();
    ui().inputs = {"wrong"};
    EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipBadPassword);
    EXPECT_EQ(FilesBelow(out()), QStringList());

    // the buffer: zeroed, the answer cut to size - 1
    char buffer[6];
    // The buffer is filled with 'x' so that the comparison fails unless the callback clears it. Of
    // "longpassword" 5 characters fit into 6 bytes, the last being the closing zero: "longp".
    std::memset(buffer, 'x', sizeof buffer);
    // The callback is called outside a run here. A declined password stops further questions as
    // long as this flag is set, so it is cleared by hand.
    modZIP::gPasswordDeclined = 0;
    ui().inputs = {"longpassword"};
    EXPECT_EQ(modZIP::OnUnzipPassword(buffer, 6, "", ""), 0);
    EXPECT_STREQ(buffer, "longp");
    // every question: the masked prompt under the program's title (2 + 1 + 1 + 1 asked)
    ASSERT_EQ(ui().messages.size(), 5u);
    for (const ShownMessage& m : ui().messages) {
        EXPECT_EQ(m.text, "Please Enter The Password!");
        EXPECT_EQ(m.title, "Velquen");
    }
}

// One bad entry must stop the whole archive before anything is written. Each archive begins with
// the harmless first.txt; if names were checked one by one during extraction, that file would be
// left in the output folder.
TEST_F(ArchiveTest, UnsafeArchivesAreRefusedWhole)
{
    struct Case {
        const char* what;
        Entry bad;
    } cases[] = {
        {"parent", {"../evil.txt", "x"}},
        {"nested parent", {"a/../../evil.txt", "x"}},
        {"absolute", {"/tmp/evil.txt", "x"}},
        {"drive", {"C:/evil.txt", "x"}},
        {"backslash root", {"\\evil.txt", "x"}},
        {"backslash parent", {"a\\..\\..\\evil.txt", "x"}},
        {"link", {"link.db", "/etc/passwd", nullptr, true}},
    };
    for (const Case& c : cases) {
        WriteZip(zipPath(), {{"first.txt", "safe"}, c.bad});
        QDir(out()).removeRecursively();
        // The folder has to exist for the relative cases to mean something: out()/../evil.txt and
        // out()/a/../../evil.txt both lead to home()/evil.txt. That is why the listing below
        // covers home() and not just out(), and expects a.zip alone.
        QDir().mkpath(out());
        EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipSevereError) << c.what;
        EXPECT_EQ(FilesBelow(home()), QStringList({"a.zip"})) << c.what;
        EXPECT_TRUE(modZIP::gArchiveMessage.contains("unsafe entry")) << c.what;
    }
}

TEST_F(ArchiveTest, CorruptAndMissingArchives)
{
    // An archive that does not exist and a file that is no archive give the same code.
    EXPECT_EQ(CGUnzipFiles().Unzip(home() + "/none.zip", out()), modZIP::kUnzipNotFound);
    WriteText(zipPath(), "this is not a zip archive at all");
    EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipNotFound);

    // a damaged entry body: the CRC check fails and the entry is not written
    WriteZip(zipPath(), {{"a.txt", QByteArray(2000, 'a')}});
    QByteArray bytes = ReadFile(zipPath());
    // The local header comes before the central directory, so the first match is the name in front
    // of the data; adding its 5 characters leads to the byte after it.
    const qsizetype body = bytes.indexOf("a.txt") + 5; // first local header name, then the data
    for (qsizetype i = body; i < body + 8 && i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    WriteText(zipPath(), bytes);
    // Either the decompression or the checksum may notice the damage first, so the test asks for
    // any code but kUnzipOk and for no file.
    EXPECT_NE(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipOk);
    EXPECT_FALSE(QFile::exists(out() + "/a.txt"));
}

// With a name list, Unzip compares the full entry name: "local.db" does not select "sub/local.db".
// The folder entry "dir/" is not selected either, so no empty folder is made.
TEST_F(ArchiveTest, OnlyTheNamedEntriesComeOut)
{
    WriteZip(zipPath(), {{"local.db", "db"}, {"Setting.ini", "x"}, {"sub/local.db", "y"}, {"dir/", ""}});
    QStringList names;
    ASSERT_TRUE(modZIP::EntryNames(zipPath(), names));
    // EntryNames keeps the order of the archive and includes folder entries with their slash. For
    // an archive that cannot be opened it returns false, as the last line checks.
    EXPECT_EQ(names, QStringList({"local.db", "Setting.ini", "sub/local.db", "dir/"}));
    EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out(), {"local.db"}), modZIP::kUnzipOk);
    EXPECT_EQ(FilesBelow(out()), QStringList({"local.db"}));
    EXPECT_FALSE(QDir(out() + "/dir").exists());
    EXPECT_FALSE(modZIP::EntryNames(home() + "/none.zip", names));
}

// The limit is applied twice: to the sizes the headers state, before the first write, and to the
// bytes as they are inflated. The files left behind in each case show which of the two checks
// stopped the run.
TEST_F(ArchiveTest, EntriesStreamWithinTheirSizeAndTheLimit)
{
    const QByteArray zeros(3 * 1024 * 1024, '\0'); // a few kilobytes in the archive
    struct Case {
        const char* what;
        const char* limitMb;
        quint32 claimed; // 0: the true size
        QStringList left;
    } cases[] = {
        {"larger than the limit: refused before anything is written", "1", 0, {}},
        {"inflates past its stored size", "64", 1000, {"first.txt"}},
        {"past its stored size and the limit", "1", 1000, {"first.txt"}},
    };
    for (const Case& c : cases) {
        Config::SetOverride("archive/max_entry_mb", c.limitMb);
        WriteZip(zipPath(), {{"first.txt", "safe"}, {"big.bin", zeros}});
        if (c.claimed)
            ClaimSize(zipPath(), "big.bin", c.claimed);
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
        EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipSevereError) << c.what;
        EXPECT_EQ(FilesBelow(out()), c.left) << c.what; // no part of big.bin, whole or staged
    }
    // With a limit of 4, the same 3 MB with their true size in the header are extracted
    // completely.
    Config::SetOverride("archive/max_entry_mb", "4");
    WriteZip(zipPath(), {{"big.bin", zeros}});
    QDir(out()).removeRecursively();
    EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipOk);
    EXPECT_EQ(ReadFile(out() + "/big.bin"), zeros);

    // line ends converted across the pieces an entry streams in
    QByteArray text;
    // Two lines take 7 bytes, with the "\r" as the sixth, and 60000 lines make 210000 bytes. If
    // the piece length is no multiple of 7, each piece ends at another place in the pair, so one
    // of them comes to end right after a "\r".
    for (int i = 0; i < 60000; ++i) // a piece ends between "\r" and "\n"
        text += i % 2 ? "ab\r\n" : "cd\n";
    WriteZip(zipPath(), {{"t.txt", text}});
    CGUnzipFiles crlf;
    crlf.SetConvertCRtoCRLF(true);
    EXPECT_EQ(crlf.Unzip(zipPath(), out()), modZIP::kUnzipOk);
    QByteArray expected = text;
    // Existing "\r\n" is first reduced to "\n". Replacing "\n" directly would turn "\r\n" into
    // "\r\r\n", which the conversion under test must not produce.
    expected.replace("\r\n", "\n").replace("\n", "\r\n");
    EXPECT_EQ(ReadFile(out() + "/t.txt"), expected);
}

TEST_F(ArchiveTest, PrintCallbacks)
{
    // The print text grows from call to call, so what earlier extractions left there is cleared
    // before exact contents are compared.
    modZIP::gUnzipPrintText.clear();
    modZIP::OnUnzipPrint("first");
    // A text that begins with a line feed adds just a line end; the rest of it is dropped.
    // OnZipPrint below appends its text to the message as it is.
    modZIP::OnUnzipPrint("\nignored rest");
    EXPECT_EQ(modZIP::gArchiveMessage, "first\r\n");
    EXPECT_EQ(modZIP::OnZipPrint("zip says"), 0);
    EXPECT_EQ(modZIP::gArchiveMessage, "first\r\nzip says");
}

// ---------------------------------------------------------------- backup restore

#include "LoopbackHttp.h"
#include "controls/MyText.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "dormant/members/archive/frmConfirmPass.h"
#include "dormant/members/archive/frmFTPDOWN.h"
#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/modINI.h"
#include "shell/modMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace {

// Lets events run until the condition holds (or a generous limit passes).
bool Pump(const std::function<bool()>& done, int limitMs = 5000)
{
    // The window under test and the fake backup server run in this one thread, so neither gets any
    // further unless events are processed here. After the time limit the condition is tested once
    // more, and its value tells the caller whether it was met.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}
// The condition is never true, so this runs for the full time. It gives timers a chance to fire,
// and things that must not happen a chance to show.
void PumpFor(int ms) { Pump([] { return false; }, ms); }

// The backup server: answers what it receives through a script of the test.
class FakeBackupServer {
public:
    // Gets each request text; sends replies through Send / SendLater, or closes with Reset.
    std::function<void(const QByteArray&)> onRequest;
    // One item per arrival, not per message: TCP may split or join what the client sent. Where
    // that matters, join the items before comparing.
    QList<QByteArray> received;

    FakeBackupServer()
    {
        // Port 0 lets the system choose a free port, so the client has to be configured with
        // port() after the server has been constructed.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // Just the latest connection is kept, so replies go to the window opened last. The
            // socket belongs to server_, which deletes it.
            peer_ = server_.nextPendingConnection();
            QObject::connect(peer_, &QTcpSocket::readyRead, [this] {
                const QByteArray b = peer_->readAll();
                received << b;
                if (onRequest)
                    onRequest(b);
            });
        });
    }
    int port() const { return server_.serverPort(); }
    // Needs a client that has already connected; before that peer_ is null. Inside onRequest this
    // is a given.
    void Send(const QByteArray& b)
    {
        peer_->write(b);
        peer_->flush();
    }
    void SendLater(int ms, const QByteArray& b)
    {
        // The socket is looked up when the timer fires, not when the reply is scheduled. The
        // server object has to outlive the delay.
        QTimer::singleShot(ms, [this, b] { Send(b); });
    }
    // Closes the connection at once and drops unsent data, so the client sees a lost connection in
    // the middle of its work.
    void Reset() { peer_->abort(); }

private:
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
};

// Writes a small SQLite file whose one row names it, so a test can tell by content which file
// ended up at a path. An old file is removed first because the table could not be created twice,
// and the database is closed so that its bytes can then be read from disk.
void MakeDatabase(const QString& path, const QString& marker)
{
    QFile::remove(path);
    DbConnection db(DbConnection::Driver::Sqlite);
    ASSERT_TRUE(db.OpenFile(path));
    db.Query("create table 복원표시 (v text)", {}, nullptr);
    db.Query("insert into 복원표시 values (?)", {marker}, nullptr);
    db.Close();
}

// The marker of a database file ("<none>" without the file).
QString Marker(const QString& path)
{
    // Checked before opening, since SQLite by default creates a missing file, and the question
    // itself would then change the folder under test.
    if (!QFileInfo(path).isFile())
        return "<none>";
    DbConnection db(DbConnection::Driver::Sqlite);
    if (!db.OpenFile(path))
        return "<unreadable>";
    Recordset rs;
    db.Query("select v from 복원표시", {}, &rs);
    const QString v = rs.Eof() ? QString() : rs.Text("v");
    db.Close();
    return v;
}

// The full success message for the given file name. It says that the local file was replaced, and
// that the company data in PostgreSQL is unchanged and stays in use.
QString Restored(const QString& fileName)
{
    return "로컬 데이터베이스 파일(" + fileName + ")을 백업본으로 바꾸었습니다.\r\n회사 자료(PostgreSQL 데이터베이스)는 "
           "바뀌지 않았으며, 프로그램은 계속 회사 데이터베이스로 작업합니다.";
}

} // namespace

// Runs the restore window against two local servers. The window sends "sendlist:" with the login
// to the backup server and shows the archives from the reply; btnload_Click has the password
// confirmed by the central server and then requests "upload:" with login and file name. Once the
// listed number of bytes has arrived, the user is asked, and RestoreFromArchive swaps the database
// file. Both servers are members, so they already listen when SetUp writes their ports into the
// configuration.
class RestoreTest : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        QDir().mkpath(home() + "/data");
        MakeDatabase(home() + "/data/local.db", "original");
        MakeDatabase(home() + "/post.db", "post");
        // The setting is relative, in Windows notation, and is resolved against home();
        // LocalMarker reads the same file by its full path.
        modINI::WriteIniValue("데이타", "파일위치", ".\\data\\local.db", SettingIni());
        modINI::WriteIniValue("데이타", "우편번호", home() + "/post.db", SettingIni());
        modMain::gLoginId = "kim";
        Config::SetOverride("backup/host", "127.0.0.1");
        Config::SetOverride("backup/port", QString::number(backup.port()));
        Config::SetOverride("backup/support_phone", "02-555-0100");
        // The waiting times of the tests are built around this value: ListShapes sends the parts
        // of a reply 20 ms apart, well within it, and Open waits 250 ms, well beyond it.
        Config::SetOverride("backup/list_quiet_ms", "100");
        // Kept short because the stalled download has to fail within the 5 seconds that Pump waits
        // by default.
        Config::SetOverride("backup/timeout", "1");
        Config::SetOverride("web/central", central.baseUrl());
        // Stands in for the member check: the password "secret" gets the confirming reply "OKK",
        // any other gets "NO". Tests that need other replies set their own handler.
        central.setHandler([](const HttpRequest& r) {
            HttpResponse res;
            res.body = r.query().contains("userpw=secret") ? "OKK" : "NO";
            return res;
        });
    }
    // A backup archive holding a database file with the marker.
    QByteArray Backup(const QString& marker)
    {
        MakeDatabase(home() + "/src.db", marker);
        {   // some bytes that do not compress, so that the archive takes more than one arrival
            DbConnection db(DbConnection::Driver::Sqlite);
            // EXPECT and not ASSERT, because ASSERT returns without a value and this method
            // returns the archive.
            EXPECT_TRUE(db.OpenFile(home() + "/src.db"));
            // The fixed seed gives the same bytes in each run. 3000 random bytes hardly compress,
            // so the archive stays well above the 600 bytes that the download test sends first.
            std::mt19937 rng(7);
            QByteArray pad(3000, 0);
            for (char& c : pad)
                c = char(rng());
            db.Query("create table 채움 (b blob)", {}, nullptr);
            db.Query("insert into 채움 values (?)", {pad}, nullptr);
            db.Close();
        }
        std::vector<Entry> entries{{"local.db", ReadFile(home() + "/src.db")}};
        QFile::remove(home() + "/src.db");
        WriteZip(home() + "/backup.zip", entries);
        const QByteArray b = ReadFile(home() + "/backup.zip");
        QFile::remove(home() + "/backup.zip");
        return b;
    }
    std::unique_ptr<frmFTPDOWN> Open(const QByteArray& listReply)
    {
        // Set before the window exists, so that its first request already finds the handler. The
        // reply is captured by value because the handler is still called after this method has
        // returned. With an empty reply the server stays silent.
        backup.onRequest = [this, listReply](const QByteArray& b) {
            if (b.startsWith("sendlist:") && !listReply.isEmpty())
                backup.Send(listReply);
        };
        auto w = std::make_unique<frmFTPDOWN>();
        w->show();
        // First waits for the list request, then long enough for the reply to arrive and the quiet
        // time to pass, so the returned window has its list filled.
        Pump([&] { return !backup.received.isEmpty(); });
        PumpFor(250);
        return w;
    }
    // The password window: types the password and confirms.
    void AnswerPassword(const QString& password)
    {
        // The handler takes the place of the user while the dialog is open. The cast to a
        // reference throws if some other dialog comes up, so an unexpected window fails the test.
        ui().onDialog = [password](QDialog& d) {
            auto& pass = dynamic_cast<frmConfirmPass&>(d);
            pass.txtpass->setText(password);
            pass.Command1_Click();
            return d.result();
        };
    }
    QStringList DataFiles() const { return FilesBelow(home() + "/data"); }
    QString LocalMarker() const { return Marker(home() + "/data/local.db"); }

    FakeBackupServer backup;
    LoopbackHttpServer central;
};

TEST_F(RestoreTest, ListShapes)
{
    struct Case {
        const char* what;
        QList<QByteArray> parts;
        QStringList rows; // name|size
    } cases[] = {
        {"two archives", {"sList:a.zip:100:b.zip:200"}, {"a.zip|100", "b.zip|200"}},
        {"list word alone", {"sList"}, {}},
        {"list word and colon", {"sList:"}, {}},
        {"name without size", {"sList:a.zip:100:b.zip"}, {"a.zip|100"}},
        {"other reply", {"xList:a.zip:100"}, {}},
        {"split reply", {"sList:a.zip:1", "00:b.zip:2", "00"}, {"a.zip|100", "b.zip|200"}},
        {"korean name", {Cp949::Encode("sList:백업1.zip:5")}, {"백업1.zip|5"}},
    };
    for (const Case& c : cases) {
        backup.received.clear();
        backup.onRequest = [&](const QByteArray& b) {
            if (!b.startsWith("sendlist:"))
                return;
            int delay = 0;
            // The delay adds up over the parts: three parts go out after 20, 40 and 60 ms and so
            // arrive in order and separately.
            for (const QByteArray& p : c.parts)
                backup.SendLater(delay += 20, p);
        };
        frmFTPDOWN w;
        w.show();
        Pump([&] { return !backup.received.isEmpty(); });
        PumpFor(400);
        EXPECT_EQ(backup.received.join(), "sendlist:kim") << c.what;
        QStringList rows;
        for (int r = 1; r <= w.sp->MaxRows(); ++r)
            rows << w.sp->GetText(1, r) + "|" + w.sp->GetText(2, r);
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

// Without a list the button gives its message and stops: no password is asked for, and no second
// request reaches the server.
TEST_F(RestoreTest, SilentServerLeavesNothingToLoad)
{
    auto w = Open({});
    w->btnload_Click();
    EXPECT_EQ(ui().Texts(), QStringList({"불러올 자료가 없습니다."}));
    EXPECT_EQ(backup.received, QList<QByteArray>({"sendlist:kim"}));
}

TEST_F(RestoreTest, PasswordMustBeConfirmed)
{
    // Only the exact text "OKK" confirms a password; lower case or a trailing line end is refused
    // like a plain "NO".
    for (const char* reply : {"okk", "OKK\r\n", "NO"}) {
        central.setHandler([reply](const HttpRequest&) {
            HttpResponse res;
            res.body = reply;
            return res;
        });
        auto w = Open("sList:a.zip:100");
        ui().messages.clear();
        AnswerPassword("  any  ");
        w->btnload_Click();
        EXPECT_EQ(ui().Texts(), QStringList({"비밀번호가 맞지 않아 다운로드를 할수 없습니다.\r\n\r\n비밀번호를 다시 확인해 주세요."}))
            << reply;
        EXPECT_EQ(backup.received.size(), 1) << reply; // no upload request
        // Open waits until something has been received, so the old request must be cleared or the
        // next window would be used before its own request arrived.
        backup.received.clear();
    }
    const auto requests = central.requests();
    ASSERT_FALSE(requests.empty());
    // The blanks around "  any  " were trimmed before the password was sent.
    EXPECT_EQ(requests.back().target, "/cs/vrex_member.asp?userid=kim&userpw=any");

    // blanks only: asked again, the window stays, nothing sent to the server
    auto w = Open("sList:a.zip:100");
    ui().messages.clear();
    const size_t before = central.requests().size();
    ui().onDialog = [](QDialog& d) {
        auto& pass = dynamic_cast<frmConfirmPass&>(d);
        pass.txtpass->setText("   ");
        pass.Command1_Click();
        EXPECT_TRUE(pass.isVisible());
        // The dialog is still open and was not accepted, so its result ends the download attempt
        // without a request to the central server.
        return d.result();
    };
    w->btnload_Click();
    EXPECT_EQ(ui().Texts().value(0), "비밀번호를 입력하세요.");
    EXPECT_EQ(central.requests().size(), before);
}

TEST_F(RestoreTest, DownloadInPartsThenRestore)
{
    const QByteArray archive = Backup("restored");
    ASSERT_GT(archive.size(), 700);
    auto w = Open("sList:backup.zip:" + QByteArray::number(archive.size()));
    ASSERT_EQ(w->sp->MaxRows(), 1);
    backup.onRequest = [&](const QByteArray& b) {
        if (b != "upload:kim:backup.zip")
            return;
        // Sends less than the listed size on purpose, to hold the transfer in its waiting state
        // for the checks below.
        backup.Send(archive.left(600));
    };
    AnswerPassword("secret");
    ui().answers = {MsgResult::Yes};
    w->btnload_Click();
    // the first arrival leaves the window waiting, the buttons hidden
    ASSERT_TRUE(Pump([&] { return w->ReceivedCount() == 600; }));
    EXPECT_EQ(w->TransferState(), "filedown");
    EXPECT_EQ(QFileInfo(frmFTPDOWN::DownloadPath()).size(), 600);
    EXPECT_FALSE(w->btnload->isVisible());
    EXPECT_TRUE(ui().messages.empty());
    // The listed size decides when the download is complete. The 100 surplus bytes must neither
    // keep it open nor spoil the archive.
    backup.Send(archive.mid(600) + QByteArray(100, 'x')); // more than listed
    Pump([&] { return !w->isVisible(); });
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ui().Texts(), QStringList({"다운로드가 완료되었습니다.\r\n\r\nDB를 바꾸시겠습니까?", Restored("local.db")}));
    EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
    EXPECT_EQ(LocalMarker(), "restored");
    EXPECT_FALSE(QFile::exists(frmFTPDOWN::DownloadPath()));
    // Two files must be left: the installed database and the one it replaced, kept under a name
    // with a time stamp. FilesBelow lists hidden files too, so a forgotten staging file would
    // raise the count.
    const QStringList files = DataFiles();
    ASSERT_EQ(files.size(), 2) << files.join(",").toStdString(); // no staging left
    EXPECT_EQ(files[0], "local.db");
    EXPECT_TRUE(files[1].startsWith("local.db.before-restore-"));
    EXPECT_EQ(central.requests().back().target, "/cs/vrex_member.asp?userid=kim&userpw=secret");
}

// Declining the swap still closes the window and deletes the download. No copy of the old database
// is made, because nothing was replaced.
TEST_F(RestoreTest, AnswerNoDeletesTheDownload)
{
    const QByteArray archive = Backup("restored");
    auto w = Open("sList:backup.zip:" + QByteArray::number(archive.size()));
    backup.onRequest = [&](const QByteArray& b) {
        if (b.startsWith("upload:"))
            backup.Send(archive);
    };
    AnswerPassword("secret");
    ui().answers = {MsgResult::No};
    w->btnload_Click();
    Pump([&] { return !w->isVisible(); });
    EXPECT_FALSE(QFile::exists(frmFTPDOWN::DownloadPath()));
    EXPECT_EQ(LocalMarker(), "original");
    EXPECT_EQ(DataFiles(), QStringList({"local.db"}));
}

// RestoreFromArchive works without a window, so each archive is given to it directly. A refusal
// must leave the connection, the local file and its folder as they were, including no time-stamped
// copy.
TEST_F(RestoreTest, RefusedArchivesChangeNothing)
{
    MakeDatabase(home() + "/other.db", "restored");
    const QByteArray goodDb = ReadFile(home() + "/other.db");
    const QString bad = "백업 파일이 올바르지 않아 복원하지 않았습니다.";
    const QString missing = "백업 파일에 로컬 데이터베이스 파일(local.db)이 없어 복원하지 않았습니다.";
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        QString message;
    } cases[] = {
        {"zip slip", {{"local.db", goodDb}, {"../../evil.db", goodDb}}, bad},
        {"link", {{"local.db", "/etc/passwd", nullptr, true}}, bad},
        {"not a database", {{"local.db", "plain text, no database"}}, bad},
        {"database missing", {{"other.db", goodDb}}, missing},
        {"database only in a subfolder", {{"data/local.db", goodDb}, {"sub/local.db", goodDb}}, missing},
        {"password declined", {{"local.db", goodDb, "pw"}}, bad},
    };
    // Keeps the connection object itself: a restore that closed it and opened an equal one would
    // fail the comparison.
    const DbConnectionPtr connection = modMain::gCompanyDb;
    for (const Case& c : cases) {
        WriteZip(home() + "/in.zip", c.entries);
        const frmFTPDOWN::RestoreOutcome outcome = frmFTPDOWN::RestoreFromArchive(home() + "/in.zip");
        EXPECT_FALSE(outcome.restored) << c.what;
        EXPECT_EQ(outcome.message, c.message) << c.what;
        EXPECT_EQ(modMain::gCompanyDb, connection) << c.what;
        EXPECT_EQ(LocalMarker(), "original") << c.what;
        EXPECT_EQ(DataFiles(), QStringList({"local.db"})) << c.what;
        EXPECT_FALSE(QFile::exists(home() + "/evil.db")) << c.what;
    }
    QFile corrupt(home() + "/in.zip");
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write(QByteArray(500, 'z'));
    corrupt.close();
    EXPECT_EQ(frmFTPDOWN::RestoreFromArchive(home() + "/in.zip").message, bad);
    EXPECT_EQ(LocalMarker(), "original");

    // a refused archive through the window says so and keeps the connection
    const QByteArray archive = [&] {
        WriteZip(home() + "/in.zip", {{"local.db", "plain text, no database"}});
        return ReadFile(home() + "/in.zip");
    }();
    auto w = Open("sList:in.zip:" + QByteArray::number(archive.size()));
    backup.onRequest = [&](const QByteArray& b) {
        if (b.startsWith("upload:"))
            backup.Send(archive);
    };
    AnswerPassword("secret");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    w->btnload_Click();
    Pump([&] { return !w->isVisible(); });
    // Text 0 is the question whether to swap, text 1 the refusal that follows the answer Yes.
    EXPECT_EQ(ui().Texts().value(1), "백업 파일이 올바르지 않아 복원하지 않았습니다.");
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[1].icon, MsgIcon::Exclamation);
    EXPECT_EQ(modMain::gCompanyDb, connection);
    EXPECT_FALSE(QFile::exists(frmFTPDOWN::DownloadPath()));
}

TEST_F(RestoreTest, OnlyTheDatabaseFileIsInstalled)
{
    // the database in the program folder itself, beside the program's own files
    modINI::WriteIniValue("데이타", "파일위치", ".\\local.db", SettingIni());
    MakeDatabase(home() + "/local.db", "original");
    const QByteArray settings = ReadFile(SettingIni());
    MakeDatabase(home() + "/other.db", "restored");
    WriteZip(home() + "/in.zip", {{"Setting.ini", "[회사]\r\n회사아이디=evil\r\n"},
                                  {"velquen.conf", "[central]\nhost=evil.example\n"},
                                  {"sub/dir/planted.sh", "#!/bin/sh\n"},
                                  {"local.db", ReadFile(home() + "/other.db")},
                                  {"data/local.db", "not this one"}});
    QFile::remove(home() + "/other.db");
    // Taken after other.db is removed and with in.zip in place, so the list afterwards may differ
    // by the kept copy of the old database and nothing else.
    const QStringList before = FilesBelow(home());

    const frmFTPDOWN::RestoreOutcome outcome = frmFTPDOWN::RestoreFromArchive(home() + "/in.zip");
    EXPECT_TRUE(outcome.restored);
    // The skipped entries are named in the order of the archive, with their full paths.
    EXPECT_EQ(outcome.message, Restored("local.db") + "\r\n\r\n백업 파일의 다른 항목은 설치하지 않았습니다: "
                                                      "Setting.ini, velquen.conf, sub/dir/planted.sh, data/local.db");
    EXPECT_FALSE(outcome.message.contains("backup/"));
    EXPECT_EQ(Marker(home() + "/local.db"), "restored");
    EXPECT_EQ(ReadFile(SettingIni()), settings);
    EXPECT_FALSE(QFile::exists(home() + "/velquen.conf"));
    EXPECT_FALSE(QDir(home() + "/sub").exists());
    EXPECT_EQ(LocalMarker(), "original"); // data/local.db is not the named file
    QStringList after = FilesBelow(home());
    after.removeIf([](const QString& f) { return f.startsWith("local.db.before-restore-"); });
    EXPECT_EQ(after, before);

    // many other entries: the first five are named
    std::vector<Entry> many{{"local.db", ReadFile(home() + "/local.db")}};
    // Seven other entries: the message names x1 to x5 and gives the remaining 2 as a number.
    for (int i = 1; i <= 7; ++i)
        many.push_back({QString("x%1.txt").arg(i), "x"});
    WriteZip(home() + "/in.zip", many);
    // The kept copy carries the time to the second in its name, so the clock is moved on to give
    // this second restore a name of its own.
    ui().now = ui().now.addSecs(1);
    EXPECT_TRUE(frmFTPDOWN::RestoreFromArchive(home() + "/in.zip")
                    .message.endsWith("설치하지 않았습니다: x1.txt, x2.txt, x3.txt, x4.txt, x5.txt 외 2개"));
}

TEST_F(RestoreTest, AnArchiveMadeOnKoreanWindowsRestoresItsDatabase)
{
    modINI::WriteIniValue("데이타", "파일위치", ".\\data\\로컬자료.db", SettingIni());
    MakeDatabase(home() + "/data/로컬자료.db", "original");
    MakeDatabase(home() + "/other.db", "restored");
    WriteZip(home() + "/in.zip", {{"로컬자료.db", ReadFile(home() + "/other.db"), nullptr, false, true},
                                  {"백업 데이터.db", "x", nullptr, false, true}});
    QFile::remove(home() + "/other.db");
    // the names are raw code page 949: no UTF-8 flag (bit 11) in the central directory
    const QByteArray zip = ReadFile(home() + "/in.zip");
    // This local variable is an offset into the bytes and hides the fixture's central server for
    // the rest of the test.
    const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GE(central, 0);
    // The flags are the two bytes at offset 8 of the central header, low byte first. Bit 11 is
    // therefore bit 3 of the byte at offset 9, which is 0x08.
    EXPECT_EQ(zip[central + 9] & 0x08, 0);
    EXPECT_TRUE(zip.contains(Cp949::Encode(QStringLiteral("로컬자료.db"))));

    QStringList names;
    ASSERT_TRUE(modZIP::EntryNames(home() + "/in.zip", names));
    // The names were decoded from code page 949. Only then can the entry match the Korean file
    // name in the settings.
    EXPECT_EQ(names, QStringList({"로컬자료.db", "백업 데이터.db"}));
    const frmFTPDOWN::RestoreOutcome outcome = frmFTPDOWN::RestoreFromArchive(home() + "/in.zip");
    EXPECT_TRUE(outcome.restored) << outcome.message.toStdString();
    EXPECT_EQ(Marker(home() + "/data/로컬자료.db"), "restored");
    EXPECT_TRUE(outcome.message.endsWith("설치하지 않았습니다: 백업 데이터.db")) << outcome.message.toStdString();
}

TEST_F(RestoreTest, OnlyTheLastReplacedFileIsKept)
{
    QStringList markers;
    for (const char* marker : {"first", "second", "third"}) {
        MakeDatabase(home() + "/other.db", marker);
        WriteZip(home() + "/in.zip", {{"local.db", ReadFile(home() + "/other.db")}});
        // The clock moves before each restore, so the three copies would have different names and
        // could all lie side by side if older ones were not removed.
        ui().now = ui().now.addSecs(60);
        ASSERT_TRUE(frmFTPDOWN::RestoreFromArchive(home() + "/in.zip").restored) << marker;
    }
    EXPECT_EQ(LocalMarker(), "third");
    const QStringList files = DataFiles();
    ASSERT_EQ(files.size(), 2) << files.join(",").toStdString();
    EXPECT_EQ(files[1], "local.db.before-restore-" + ui().now.toString("yyyyMMddHHmmss"));
    // The third restore replaced "second", so that is the kept file; the copies holding "original"
    // and "first" are gone.
    EXPECT_EQ(Marker(home() + "/data/" + files[1]), "second");
}

// Two different failures on one window. Silence after 100 of 1000 bytes ends the transfer, deletes
// the partial file and brings the button back for another try. A lost connection afterwards gives
// another message and closes the window.
TEST_F(RestoreTest, StalledDownloadAndReset)
{
    auto w = Open("sList:a.zip:1000");
    backup.onRequest = [&](const QByteArray& b) {
        if (b.startsWith("upload:"))
            backup.Send(QByteArray(100, 'a')); // then silence
    };
    AnswerPassword("secret");
    w->btnload_Click();
    Pump([&] { return !ui().messages.empty(); });
    EXPECT_EQ(ui().Texts(), QStringList({"다운로드에 실패했습니다.\r\n\r\n잠시후 다시 시도해 보세요."}));
    EXPECT_EQ(w->TransferState(), "");
    EXPECT_FALSE(QFile::exists(frmFTPDOWN::DownloadPath()));
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_TRUE(w->btnload->isVisible());
    EXPECT_TRUE(w->isVisible());

    ui().messages.clear();
    backup.Reset();
    Pump([&] { return !w->isVisible(); });
    // The phone number in the text is the one SetUp put into the configuration.
    EXPECT_EQ(ui().Texts(), QStringList({"파일서버프로그램이 실행되어있지 않습니다.\r\n\r\nSallowin(02-555-0100)에 문의하여 주십시오."}));
}

TEST_F(RestoreTest, NoServerAddress)
{
    Config::SetOverride("backup/host", "");
    // The message is there after construction alone, without show() or a click.
    frmFTPDOWN w;
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "오류가 발생했습니다.\r\n오류내용 :백업 서버 주소가 설정되어 있지 않습니다.");
}

// The program usually runs on the company's PostgreSQL database when it restores.
class RestoreFromServerDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        // The folder is made but holds no local.db, so in this fixture a restore installs the file
        // without having an older one to keep.
        QDir().mkpath(home() + "/data");
        MakeDatabase(home() + "/post.db", "post");
        MakeDatabase(home() + "/other.db", "restored");
        modINI::WriteIniValue("데이타", "파일위치", ".\\data\\local.db", SettingIni());
        modINI::WriteIniValue("데이타", "우편번호", home() + "/post.db", SettingIni());
        WriteZip(home() + "/good.zip", {{"local.db", ReadFile(home() + "/other.db")}});
        WriteZip(home() + "/bad.zip", {{"local.db", "no database"}});
    }
    // Runs a real query, because an open flag alone would not show that the connection still
    // works. A count gives one row even for an empty table, so a missing row means that the query
    // failed.
    bool OnServer()
    {
        if (!modMain::gCompanyDb || !modMain::gCompanyDb->IsOpen()
            || modMain::gCompanyDb->driver() != DbConnection::Driver::Postgres)
            return false;
        Recordset rs;
        modMain::gCompanyDb->Query("select count(*) as n from 주선사정보", {}, &rs);
        return !rs.Eof();
    }
};

TEST_F(RestoreFromServerDbTest, TheCompanyConnectionStaysOnTheServer)
{
    // The restore concerns the local file alone. After a refused and after a successful archive,
    // the program must hold the same connection object, and it must still answer from PostgreSQL.
    const DbConnectionPtr connection = modMain::gCompanyDb;
    EXPECT_FALSE(frmFTPDOWN::RestoreFromArchive(home() + "/bad.zip").restored);
    EXPECT_EQ(modMain::gCompanyDb, connection);
    EXPECT_TRUE(OnServer());

    const frmFTPDOWN::RestoreOutcome outcome = frmFTPDOWN::RestoreFromArchive(home() + "/good.zip");
    EXPECT_TRUE(outcome.restored);
    EXPECT_EQ(outcome.message, Restored("local.db"));
    EXPECT_EQ(modMain::gCompanyDb, connection);
    EXPECT_TRUE(OnServer());
    EXPECT_EQ(Marker(home() + "/data/local.db"), "restored");
    // No time-stamped copy here, since there was no local file to replace.
    EXPECT_EQ(FilesBelow(home() + "/data"), QStringList({"local.db"}));
    EXPECT_TRUE(ui().messages.empty());
}
