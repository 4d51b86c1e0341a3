#pragma once
// pop인수증팝업 "인수증": the receipt photo of one payment request, the product web site's
// /filedir/<image name> page in a browser view that keeps no cache (every opening fetches it anew).
// The name travels percent-encoded as one path segment.
#include <QDialog>
#include <QString>

class QWebEngineView;
class QWebEngineProfile;

class pop인수증팝업 : public QDialog {
public:
    explicit pop인수증팝업(QWidget* parent = nullptr);
    ~pop인수증팝업() override;

    QString 변수일련번호;
    QString 이미지파일명;

    // Shows the page of 이미지파일명 (about:blank when it is empty).
    void Load();
    // The address Load navigates to.
    QString Address() const;

    QWebEngineView* 인수증이미지 = nullptr;

private:
    QWebEngineProfile* profile_ = nullptr;
};
