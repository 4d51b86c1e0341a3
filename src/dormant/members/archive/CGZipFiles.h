#pragma once
// Collects file names and writes them into one zip archive.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class CGZipFiles {
public:
    CGZipFiles();

    bool RecurseFolders() const { return recurse_ == 1; }
    void SetRecurseFolders(bool v) { recurse_ = v ? 1 : 0; }
    QString ZipFileName() const { return zipFileName_; }
    void SetZipFileName(const QString& v) { zipFileName_ = v; }
    bool Encrypted() const { return encrypted_ == 1; }
    void SetEncrypted(bool v) { encrypted_ = v ? 1 : 0; }
    bool IncludeSystemFiles() const { return includeSystem_ == 1; }
    void SetIncludeSystemFiles(bool v) { includeSystem_ = v ? 1 : 0; }
    QString RootDirectory() const { return rootDirectory_; }
    void SetRootDirectory(const QString& v) { rootDirectory_ = v; }
    bool UpdatingZip() const { return updating_ == 1; }
    void SetUpdatingZip(bool v) { updating_ = v ? 1 : 0; }

    // Entries of the list minus one (the list starts with a placeholder).
    int32_t ZipFileCount() const;
    // Throws VbError when the name (in any letter case) is listed already.
    void AddFile(const QString& sFileName);
    // Throws VbError when the name is not listed.
    void RemoveFile(const QString& sFileName);
    // Writes the archive; zip's exit code. Throws VbError (source "CGZipFiles::MakeZipFile").
    int32_t MakeZipFile();
    QString GetLastMessage() const;

private:
    int indexOf(const QString& name) const;

    QStringList files_;
    int32_t recurse_ = 0;
    QString zipFileName_;
    int32_t encrypted_ = 0;
    int32_t includeSystem_ = 0;
    QString rootDirectory_ = QStringLiteral("\\");
    int32_t updating_ = 0;
};
