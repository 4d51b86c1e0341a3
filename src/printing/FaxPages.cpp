#include "printing/FaxPages.h"

#include "printing/PrintSurface.h"
#include "printing/modPrint.h"
#include "shell/VbError.h"
#include "util/cJpeg.h"
#include "util/modRotate.h"

#include <QDir>
#include <QFile>

namespace FaxPages {

PageFolder::PageFolder() : dir_(QDir::tempPath() + QStringLiteral("/velquen-fax-XXXXXX"))
{
    // QTemporaryDir makes the folder for its owner only; say so in case the system differs.
    if (dir_.isValid())
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString PageFile(const QString& folder, int n)
{
    return QDir(folder).filePath(QStringLiteral("VrexFax_%1.jpg").arg(n));
}

QStringList PageFiles(const QString& folder)
{
    QStringList out;
    for (int n = 1; n <= kMaxPages; ++n) {
        const QString f = PageFile(folder, n);
        if (!QFile::exists(f))
            break;
        out << f;
    }
    return out;
}

void DeletePages(const QString& folder)
{
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("VrexFax_*.gif"), QStringLiteral("VrexFax_*.jpg")},
                                             QDir::Files))
        dir.remove(name);
}

namespace {

// Writes one page as a grey JPEG of quality 100; false with the reason.
bool SavePage(const QImage& page, const QString& path, QString* error)
{
    try {
        cJpeg jpeg;
        jpeg.SetSamplingFrequencies(1, 1, 0, 0, 0, 0);
        jpeg.setQuality(100);
        if (jpeg.SampleHDC(page, page.width(), page.height(), 0, 0) != 0) {
            *error = QStringLiteral("팩스 페이지를 이미지로 만들지 못했습니다.");
            return false;
        }
        if (jpeg.SaveFile(path) != 0) {
            *error = QStringLiteral("팩스 페이지 파일을 저장하지 못했습니다.\n\"%1\"").arg(path);
            return false;
        }
    } catch (const VbError& e) {
        // The encoder's reasons are the old runtime's English texts: told here in Korean.
        QString reason;
        switch (e.number()) {
        case VbError::kPathNotFound:
            reason = QStringLiteral("저장할 폴더가 없습니다.");
            break;
        case VbError::kPermissionDenied:
            reason = QStringLiteral("저장할 곳에 쓸 권한이 없습니다.");
            break;
        default:
            reason = QStringLiteral("파일에 쓰는 중 오류가 났습니다.");
            break;
        }
        *error = QStringLiteral("팩스 페이지 파일을 저장하지 못했습니다.\n%1\n\"%2\"").arg(reason, path);
        return false;
    }
    return true;
}

} // namespace

int PreparePages(const QString& folder, const std::function<bool(PrintSurface&)>& print, QString* error,
                 double dpi, const std::function<void(int page)>& pageStarted,
                 const std::function<void(int page, const QString& reason)>& pageFailed)
{
    QString why;
    if (!error)
        error = &why;
    error->clear();
    if (folder.isEmpty() || !QDir(folder).exists()) {
        *error = QStringLiteral("팩스 페이지를 만들 폴더가 없습니다.");
        return -1;
    }
    DeletePages(folder);

    // The fax mode of the print surface: pages as images, the program's printer meanwhile.
    auto owned = std::make_unique<ImageSurface>(QPageSize(QPageSize::A4), QPageLayout::Portrait, dpi);
    ImageSurface* surface = owned.get();
    modPrint::InstallPrinter(std::move(owned));
    bool printed = false;
    std::vector<QImage> pages;
    try {
        printed = print && print(*surface);
        surface->EndDoc();
        pages = surface->Pages();
    } catch (...) {
        modPrint::InstallPrinter(nullptr);
        throw;
    }
    modPrint::InstallPrinter(nullptr);

    if (!printed || pages.empty()) {
        *error = QStringLiteral("팩스로 보낼 페이지가 없습니다.");
        return -1;
    }
    if (int(pages.size()) > kMaxPages)
        pages.resize(kMaxPages);

    // A page that cannot be written is told and left out; the next one takes its number.
    int n = 0, written = 0;
    for (const QImage& page : pages) {
        ++n;
        if (pageStarted)
            pageStarted(n);
        QImage upright = page;
        if (page.width() > page.height()) {
            // Turned clockwise into a target of the turned size.
            upright = QImage(page.height(), page.width(), QImage::Format_RGB32);
            modRotate::RotatePicture(page.convertToFormat(QImage::Format_RGB32), upright, 90, true);
        }
        QString why;
        if (!SavePage(upright.convertToFormat(QImage::Format_RGB32), PageFile(folder, written + 1), &why)) {
            QFile::remove(PageFile(folder, written + 1)); // no half-written page goes out
            *error = why;
            if (pageFailed)
                pageFailed(n, why);
            continue;
        }
        ++written;
    }
    return written;
}

} // namespace FaxPages
