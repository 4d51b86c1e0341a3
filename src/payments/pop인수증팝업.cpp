#include "payments/pop인수증팝업.h"

#include "controls/VbCompat.h"
#include "orders/OrderServiceRequest.h"

#include <QFrame>
#include <QLabel>
#include <QUrl>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

using Vb::Px;

pop인수증팝업::pop인수증팝업(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("인수증"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(Vbc::Font("굴림", 9));
    auto* header = new QLabel(QStringLiteral("인수증 사진"), this);
    header->setFrameShape(QFrame::Panel);
    header->setFrameShadow(QFrame::Raised);
    header->setAlignment(Qt::AlignCenter);
    header->setGeometry(Px(120), Px(90), Px(9735), Px(495));
    // A profile of its own without a disk or memory cache: the image is fetched at every opening.
    profile_ = new QWebEngineProfile(this);
    profile_->setHttpCacheType(QWebEngineProfile::NoCache);
    인수증이미지 = new QWebEngineView(this);
    인수증이미지->setPage(new QWebEnginePage(profile_, 인수증이미지));
    인수증이미지->setGeometry(Px(120), Px(630), Px(9735), Px(11835));
    setFixedSize(Px(9990), Px(12615));
}

pop인수증팝업::~pop인수증팝업()
{
    // The page goes before its profile.
    delete 인수증이미지;
}

QString pop인수증팝업::Address() const
{
    const QString name = 이미지파일명.trimmed();
    if (name.isEmpty())
        return QStringLiteral("about:blank");
    const QString base = OrderWeb::BaseUrl(QStringLiteral("web/product"));
    if (base.isEmpty())
        return QStringLiteral("about:blank");
    return base + QStringLiteral("/filedir/") + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

void pop인수증팝업::Load()
{
    QWebEngineHttpRequest req(QUrl(Address(), QUrl::StrictMode));
    req.setHeader("Cache-Control", "no-cache");
    인수증이미지->load(req);
}
