#pragma once
// The receipt image page: the product web site's /filedir/<name>, the name percent-encoded as one
// path segment, fetched with the form content-type header and never from or into a cache.
#include <QString>

class QWidget;
class WebView;

namespace ReceiptPage {
// The page's address, or about:blank for an empty name or no usable web/product setting.
QString Address(const QString& fileName);
// A view for receipt pages, its page's profile keeping no cache.
WebView* NewView(QWidget* parent);
// Shows the receipt page of the name in the view.
void Show(WebView* view, const QString& fileName);
} // namespace ReceiptPage
