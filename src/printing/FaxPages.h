#pragma once
// Fax pages: a document printed in its fax mode becomes one JPEG picture per page (grey, quality
// 100), named VrexFax_<n>.jpg from 1 without gaps, in a private folder (mode 0700) of its own. The
// printing goes to page images instead of a printer: while the document prints, the program's printer
// is an ImageSurface; a landscape page is turned upright (90 degrees clockwise, smoothed).
//
// Use, as the fax preparation does:
//   FaxPages::PageFolder folder;                      // removed with its files when it goes
//   QString why;
//   const int pages = FaxPages::PreparePages(folder.Path(), [&](PrintSurface& pr) {
//       return document.Print(pr, "fax"); }, &why);  // -1 and why on failure
//   ... xroshotMain sends folder.Path() ...
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class PrintSurface;

namespace FaxPages {

// At most so many pages go out per fax.
constexpr int kMaxPages = 99;

// A private temporary folder for one fax's pages.
class PageFolder {
public:
    PageFolder();
    bool Valid() const { return dir_.isValid(); }
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// <folder>/VrexFax_<n>.jpg
QString PageFile(const QString& folder, int n);
// The page files that exist from 1 up to the first missing number (at most kMaxPages).
QStringList PageFiles(const QString& folder);
// Deletes every VrexFax_*.jpg and VrexFax_*.gif of the folder.
void DeletePages(const QString& folder);

// Prints the document into page images and writes them as JPEG files into the folder (earlier page
// files there are deleted first). print draws the document on the surface it is given (which is
// also the program's printer meanwhile) and returns false when it printed nothing. Returns the
// number of pages written, or -1 with the reason in *error when nothing was printed (nothing is left
// behind then). pageStarted, when set, is told each page's number (from 1) before that page is
// converted. A page that cannot be written goes to pageFailed with the reason (also left in *error)
// and the others go on; the pages written keep their numbering without gaps.
int PreparePages(const QString& folder, const std::function<bool(PrintSurface&)>& print, QString* error,
                 double dpi = 200, const std::function<void(int page)>& pageStarted = {},
                 const std::function<void(int page, const QString& reason)>& pageFailed = {});

} // namespace FaxPages
