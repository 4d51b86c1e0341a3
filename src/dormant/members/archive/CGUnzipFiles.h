#pragma once
// Extracts a zip archive into a folder under its option properties.
#include "dormant/members/archive/modZIP.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class CGUnzipFiles {
public:
#define VELQUEN_UNZIP_FLAG(Name, field)                                                                \
    bool Name() const { return o_.field == 1; }                                                     \
    void Set##Name(bool v) { o_.field = v ? 1 : 0; }
    VELQUEN_UNZIP_FLAG(ExtractNewer, extractNewer)
    VELQUEN_UNZIP_FLAG(SpaceToUnderScore, spaceToUnderScore)
    VELQUEN_UNZIP_FLAG(PromptOverwrite, promptOverwrite)
    VELQUEN_UNZIP_FLAG(WriteToStdOut, writeToStdOut)
    VELQUEN_UNZIP_FLAG(TestZip, testZip)
    VELQUEN_UNZIP_FLAG(ExtractOnlyNewer, extractOnlyNewer)
    VELQUEN_UNZIP_FLAG(DisplayComment, displayComment)
    VELQUEN_UNZIP_FLAG(HonorDirectories, honorDirectories)
    VELQUEN_UNZIP_FLAG(OverWriteFiles, overWriteFiles)
    VELQUEN_UNZIP_FLAG(ConvertCRtoCRLF, convertCRtoCRLF)
    VELQUEN_UNZIP_FLAG(Verbose, verbose)
    VELQUEN_UNZIP_FLAG(CaseSensitive, caseSensitive)
#undef VELQUEN_UNZIP_FLAG
    int32_t MessageLevel() const { return o_.messageLevel; }
    void SetMessageLevel(int32_t v) { o_.messageLevel = v; }
    int32_t ExtractList() const { return o_.extractList; }
    void SetExtractList(int32_t v) { o_.extractList = v; }
    int32_t Privilege() const { return o_.privilege; }
    void SetPrivilege(int32_t v) { o_.privilege = v; }
    QString ZipFileName() const { return zipFileName_; }
    void SetZipFileName(const QString& v) { zipFileName_ = v; }
    QString ExtractDir() const { return extractDir_; }
    void SetExtractDir(const QString& v) { extractDir_ = v; }

    // Empty arguments keep the properties; onlyNames, when given, are the stored names of the only
    // entries extracted. Returns unzip's exit code; throws VbError with the source
    // "CGUnZipFiles::Unzip" (overflow when a number option leaves the 16-bit range).
    int32_t Unzip(const QString& sZipFileName = {}, const QString& sExtractDir = {},
                  const QStringList& onlyNames = {});
    QString GetLastMessage() const;

private:
    modZIP::UnzipOptions o_;
    QString zipFileName_;
    QString extractDir_;
};
