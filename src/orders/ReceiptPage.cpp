/*
 * Builds the address of a receipt image and loads it into a web view that keeps no cache. Address
 * answers about:blank when there is nothing to fetch, and Show branches on that value to skip the
 * request.
 */
#include "orders/ReceiptPage.h"

#include "orders/OrderServiceRequest.h"
#include "util/WebView.h"

#include <QUrl>

namespace ReceiptPage {

QString Address(const QString& fileName)
{
    const QString base = OrderWeb::BaseUrl(QStringLiteral("web/product"));
    if (fileName.isEmpty() || base.isEmpty())
        return QStringLiteral("about:blank");
    // A "/" in the name becomes "%2F", so it cannot start another path segment.
    return base + QStringLiteral("/filedir/") + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

WebView* NewView(QWidget* parent)
{
    auto* view = new WebView(parent);
    view->KeepNoCache();
    return view;
}

void Show(WebView* view, const QString& fileName)
{
    const QString address = Address(fileName);
    if (address == QLatin1String("about:blank")) {
        view->setUrl(QUrl(address));
        return;
    }
    view->load({QUrl(address, QUrl::StrictMode), false, {{"Content-Type", "application/x-www-form-urlencoded"}}, {}});
}

} // namespace ReceiptPage
