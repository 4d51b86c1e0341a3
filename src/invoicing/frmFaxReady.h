#pragma once
// frmFaxReady: turns a document window's fax printout into page pictures and hands them to the fax
// window. The owner prints through its print method with the mode "fax" (every page, no dialog)
// while the program's printer is a page-image surface (FaxPages::PreparePages); the pages go into a
// private folder of this hand-off, which the fax window reads and empties and which is removed
// afterwards. No command of this build opens it.
//
// The fax window comes from OpenFaxWindow, set by the program to make xroshotMain (telephony) with
// the fax values below; it is shown through the modal seam.
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

namespace modMain {
// Set by the fax openers, read by the fax window: the recipient's name ("모두" without one), the
// kind of document, the recipient's fax number.
extern QString gFaxRecipientName, gFaxDocumentKind, gFaxRecipientNumber;
// The messaging login used when the default codeuser row has none; nothing assigns them.
extern QString gGatewayFallbackId, gGatewayFallbackPassword;
} // namespace modMain

class frmFaxReady {
public:
    // print: the owner's print method (called with "fax").
    frmFaxReady(std::function<void(const QString& mode)> print, QWidget* owner);

    // The whole hand-off: the messaging login checked, the pages made, the fax window shown.
    void Run();
    // The number of page pictures the last Run made.
    int PagesMade() const { return pages_; }

    // Makes the fax window for a page folder and the number of pages whose files could not be written
    // (told already, left out); set by the program (xroshotMain with the fax values).
    static std::function<std::unique_ptr<QDialog>(const QString& pageFolder, int pagesLeftOut)> OpenFaxWindow;

private:
    std::function<void(const QString&)> print_;
    QWidget* owner_;
    int pages_ = 0;
};
