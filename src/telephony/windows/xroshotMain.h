#pragma once
// The fax window: sends the page pictures of one document (VrexFax_<n>.jpg in the fax's own page
// folder, made by FaxPages::PreparePages) to one fax number through the messaging gateway: one
// login, one job per page, the logout, and the page files deleted whatever the result. A refused
// login and a page the library did not take are reported with the library's code.
#include <QDialog>

#include <cstdint>

class QLabel;
class rButton;
class rLabel;
class rTextBox;
class XroshotConnection;

class xroshotMain : public QDialog {
public:
    explicit xroshotMain(const QString& pageFolder, QWidget* parent = nullptr);
    ~xroshotMain() override;

    // The company's messaging account (the default codeuser row) into the connection, when the row
    // has one; the password is kept protected in the row and opened only for the login.
    static void LoadAccount(XroshotConnection& connection);

    // Set by the fax preparation from the document window's fax values before it shows the window:
    // the recipient's name (or "모두"), the kind of document, the recipient's fax number.
    QString RecipientName, DocumentKind, RecipientNumber;
    // Pages of the document whose files the preparation could not write (told there): the fax is
    // not whole, so its end is no success.
    int PagesLeftOut = 0;

    rTextBox* txtDestAddr = nullptr;
    rButton* cmdSubmit = nullptr;
    rButton* btnClose = nullptr;
    rLabel* lblStatus = nullptr;

    void cmdSubmit_Click();
    void btnClose_Click();

    // The last run: pages the library took, and the code of the last page it refused (0 when none).
    int PagesSent() const { return sent_; }
    int PagesFailed() const { return failed_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void status(const QString& text);
    QString folder_;
    bool running_ = false;
    int sent_ = 0, failed_ = 0;
};
