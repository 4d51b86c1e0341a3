#pragma once
// The maker's web services on one loopback HTTP server, scripted per path:
//   /web.order/OrderRequest.asmx/<op>     the order web service (list rows, action results, or any
//                                         raw reply: non-XML, empty, HTTP 500, delays, dropped)
//   /_backmng/_board/board_gcm.php        the new-order notice page
//   /filedir/<name>                       receipt image pages (cacheable for a day)
//   /map/mapindex_convert.asp             the map page
//   /req/search                           the map-search API (items of address/parcel, point/x, point/y)
// Every request is recorded with its raw body bytes. Point web/central, web/product, web/brand and
// mapsearch/url at baseUrl().
#include "LoopbackHttp.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class FakeOrderService {
public:
    using Row = std::vector<std::pair<QString, QString>>; // element name -> text, in order
    struct Place {
        QString parcel, x, y;
    };

    FakeOrderService();
    QString baseUrl() const { return server_.baseUrl(); }
    // Sets web/central, web/product, web/brand and mapsearch/url to this server.
    void Configure() const;

    // ---- replies ----
    // The reply of one order operation (REG_ORDER, AGAIN_ORDER, JOIN_ORDER, JOIN_ORDER_CANCEL,
    // CANCEL_ORDER and DELETE_ORDER answer one RESULT "OK" until told otherwise; the list operations,
    // ORDER_LIST_SINGLE too, an empty list).
    void SetReply(const QString& operation, const HttpResponse& reply);
    void SetListRows(const QString& operation, const std::vector<Row>& rows);
    void SetResult(const QString& operation, const QStringList& statuses);
    void SetNotice(const HttpResponse& reply);
    void SetPlaces(const std::vector<Place>& places);
    void SetMapSearch(const HttpResponse& reply);
    // The file every /filedir/<name> serves from now on (by default a small page naming the file).
    void SetReceiptFile(const HttpResponse& reply);

    // ---- the orders it holds ----
    // While REG_ORDER / AGAIN_ORDER answer "OK" the service acts on each request, which must read
    // "fidx=" + the ordBoard key (lower-case letters and digits) + "&ID=" + the order's number (else
    // an error page): REG_ORDER without a number and AGAIN_ORDER add an order, REG_ORDER with a
    // number changes that order. A key it took before adds nothing and is answered "OK" again.
    struct Held {
        QString operation, fidx, id;
    };
    std::vector<Held> HeldOrders() const;
    // The next `count` requests of the operation are acted on, then the connection closes without a
    // reply (the service did the work; its answer never arrives).
    void DropRepliesAfterActing(const QString& operation, int count = 1);
    // The ways the next reply of the operation is lost after the service acted, each armed by its
    // call: the connection closes without an answer, or the answer comes after `lateMs` (past a
    // client's time-out; wait for it before the next request).
    struct LostReply {
        const char* name;
        std::function<void()> arm;
    };
    std::vector<LostReply> LostReplies(const QString& operation, int lateMs = 2500);

    // ---- bodies ----
    static QByteArray ListXml(const std::vector<Row>& rows);
    static QByteArray ResultXml(const QStringList& statuses);
    static QByteArray PlacesXml(const std::vector<Place>& places);
    static HttpResponse Xml(const QByteArray& body, int status = 200);

    // ---- what was asked ----
    std::vector<HttpRequest> Requests() const { return server_.requests(); }
    // The requests whose path starts with the prefix ("/web.order/OrderRequest.asmx/REG_ORDER").
    std::vector<HttpRequest> Requests(const QByteArray& pathPrefix) const;
    std::vector<HttpRequest> OrderRequests(const QString& operation) const;
    int NoticeCount() const;

    static constexpr const char* kOrderPath = "/web.order/OrderRequest.asmx/";
    static constexpr const char* kNoticePath = "/_backmng/_board/board_gcm.php";
    static constexpr const char* kMapPath = "/map/mapindex_convert.asp";
    static constexpr const char* kReceiptPath = "/filedir/";
    static constexpr const char* kSearchPath = "/req/search";

private:
    HttpResponse answer(const HttpRequest& r);
    // REG_ORDER / AGAIN_ORDER against the held orders; `reply` is the scripted answer.
    HttpResponse registration(const QString& op, const HttpRequest& r, const HttpResponse& reply);
    mutable std::mutex lock_;
    std::vector<Held> held_;
    std::set<QString> taken_; // ordBoard keys acted on
    std::map<QString, int> dropAfterActing_;
    std::map<QString, HttpResponse> replies_;
    HttpResponse notice_, search_;
    std::optional<HttpResponse> receipt_;
    LoopbackHttpServer server_;
};
