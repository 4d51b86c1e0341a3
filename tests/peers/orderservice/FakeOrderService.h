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
    // number changes that order. Nothing promises that a service refuses a key it took before: by
    // default a repeated key is acted on again (a second order); Refused makes it add nothing.
    struct Held {
        QString operation, fidx, id, idx; // idx: the number it gave the order
    };
    std::vector<Held> HeldOrders() const;
    enum class RepeatedKey { ActedOnAgain, Refused };
    void SetRepeatedKey(RepeatedKey mode);
    // With it on, ORDER_LIST_PRIVATE lists what the service holds: the scripted rows, then one row per
    // order it added (numbered "W1", "W2", ...), each row with the `fidx` of the request that made or
    // last changed it (a scripted row that no request changed keeps its own, or none).
    void ListHeldOrders(bool on = true);
    // One complete order row as the list sends it.
    static Row OrderRow(const QString& idx, const QString& fidx);
    // The next `count` requests of the operation are acted on, then the connection closes without a
    // reply (the service did the work; its answer never arrives).
    void DropRepliesAfterActing(const QString& operation, int count = 1);
    // The ways the next reply of the operation is lost, each armed by its call: after the service
    // acted, the connection closes without an answer or the answer comes after `lateMs` (past a
    // client's time-out; wait for it before the next request); or the connection closes before the
    // service acted.
    struct LostReply {
        const char* name;
        std::function<void()> arm;
        bool acted;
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
    QByteArray heldList(const HttpResponse& scripted) const;
    std::vector<Held> held_;
    std::set<QString> taken_; // ordBoard keys acted on
    std::map<QString, QString> changedBy_; // order number -> key of the last change
    RepeatedKey repeated_ = RepeatedKey::ActedOnAgain;
    bool listHeld_ = false;
    int numbered_ = 0;
    std::map<QString, int> dropAfterActing_;
    std::map<QString, HttpResponse> replies_;
    HttpResponse notice_, search_;
    std::optional<HttpResponse> receipt_;
    LoopbackHttpServer server_;
};
