#pragma once
// The product web site on one loopback HTTP server: it records every request with its raw body
// (the payment page /pavelta/requestPay3.php and the deletion page /pavelta/req_delete.php answer
// a small page) and serves receipt images under /filedir/<name> (a small PNG, cacheable for a day),
// counting how often each name was fetched. Point web/product at baseUrl() (Configure).
#include "LoopbackHttp.h"

#include <QByteArray>
#include <QString>

#include <vector>

class FakeProductSite {
public:
    FakeProductSite();
    QString baseUrl() const { return server_.baseUrl(); }
    void Configure() const;
    std::vector<HttpRequest> Requests() const { return server_.requests(); }
    // The requests whose path is exactly this one.
    std::vector<HttpRequest> Requests(const QByteArray& path) const;
    // How often /filedir/ served this path segment (as sent, percent-encoded).
    int ImageFetches(const QByteArray& encodedName) const;
    // Answer the deletion page with this status (default 200), or drop it.
    void SetDeleteStatus(int status) { deleteStatus_ = status; }

    static constexpr const char* kPayPath = "/pavelta/requestPay3.php";
    static constexpr const char* kDeletePath = "/pavelta/req_delete.php";

private:
    HttpResponse answer(const HttpRequest& r);
    int deleteStatus_ = 200;
    LoopbackHttpServer server_;
};
