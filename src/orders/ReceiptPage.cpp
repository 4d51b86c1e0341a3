#include "orders/ReceiptPage.h"

#include "orders/OrderServiceRequest.h"

#include <QUrl>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace ReceiptPage {

QString Address(const QString& fileName)
{
    const QString base = OrderWeb::BaseUrl(QStringLiteral("web/product"));
    if (fileName.isEmpty() || base.isEmpty())
        return QStringLiteral("about:blank");
    return base + QStringLiteral("/filedir/") + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

void KeepNoCache(QWebEngineView* view)
{
    auto* profile = new QWebEngineProfile;
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
    auto* page = new QWebEnginePage(profile, view);
    // A child of its page, the profile goes only after the page is gone.
    profile->setParent(page);
    view->setPage(page);
}

void Show(QWebEngineView* view, const QString& fileName)
{
    const QString address = Address(fileName);
    if (address == QLatin1String("about:blank")) {
        view->setUrl(QUrl(address));
        return;
    }
    QWebEngineHttpRequest req(QUrl(address, QUrl::StrictMode));
    req.setHeader("Content-Type", "application/x-www-form-urlencoded");
    view->load(req);
}

} // namespace ReceiptPage
