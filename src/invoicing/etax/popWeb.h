#pragma once
// The web pop-up of the tax-invoice windows: one browser filling a modal window. A page that closes
// its own window (window.close()) closes the pop-up.
#include <QDialog>

class WebView;

class popWeb : public QDialog {
public:
    popWeb();

    // The opening protocol: caption, 12975 x 10000 twips, navigate, show modally and wait.
    static void Open(const QString& caption, const QString& address);

    WebView* WB = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
};
