// libpq and libcurl are not linked: with their TLS, Kerberos and LDAP libraries they would double the
// time the program takes to load. The functions the program calls are defined here and find the real
// ones on first call, in the library opened then (libpq usually by the database plugin before it).
#include <curl/curl.h>
#include <libpq-fe.h>

#include <QtGlobal>

#include <cstdarg>
#include <dlfcn.h>

namespace {

void* Open(const char* soname)
{
    void* library = dlopen(soname, RTLD_NOW | RTLD_GLOBAL);
    if (!library)
        qFatal("%s", dlerror());
    return library;
}

void* Pq()
{
    static void* const library = Open("libpq.so.5");
    return library;
}

void* Curl()
{
    static void* const library = Open("libcurl.so.4");
    return library;
}

template <typename F>
F Find(void* library, const char* name)
{
    void* f = dlsym(library, name);
    if (!f)
        qFatal("%s", dlerror());
    return reinterpret_cast<F>(f);
}

} // namespace

// The real function of this name, found once.
#define REAL(library, name) static const auto real = Find<decltype(&::name)>(library(), #name)

extern "C" {

ConnStatusType PQstatus(const PGconn* conn) { REAL(Pq, PQstatus); return real(conn); }
int PQsocket(const PGconn* conn) { REAL(Pq, PQsocket); return real(conn); }
PGPing PQpingParams(const char* const* keywords, const char* const* values, int expandDbname)
{
    REAL(Pq, PQpingParams);
    return real(keywords, values, expandDbname);
}
char* PQerrorMessage(const PGconn* conn) { REAL(Pq, PQerrorMessage); return real(conn); }
PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                       int resultFormat)
{
    REAL(Pq, PQexecParams);
    return real(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}
ExecStatusType PQresultStatus(const PGresult* res) { REAL(Pq, PQresultStatus); return real(res); }
char* PQresultErrorMessage(const PGresult* res) { REAL(Pq, PQresultErrorMessage); return real(res); }
char* PQresultErrorField(const PGresult* res, int code) { REAL(Pq, PQresultErrorField); return real(res, code); }
int PQntuples(const PGresult* res) { REAL(Pq, PQntuples); return real(res); }
int PQnfields(const PGresult* res) { REAL(Pq, PQnfields); return real(res); }
char* PQfname(const PGresult* res, int field) { REAL(Pq, PQfname); return real(res, field); }
Oid PQftype(const PGresult* res, int field) { REAL(Pq, PQftype); return real(res, field); }
char* PQgetvalue(const PGresult* res, int row, int field) { REAL(Pq, PQgetvalue); return real(res, row, field); }
int PQgetlength(const PGresult* res, int row, int field) { REAL(Pq, PQgetlength); return real(res, row, field); }
int PQgetisnull(const PGresult* res, int row, int field) { REAL(Pq, PQgetisnull); return real(res, row, field); }
void PQclear(PGresult* res) { REAL(Pq, PQclear); real(res); }
void PQfreemem(void* ptr) { REAL(Pq, PQfreemem); real(ptr); }
PGresult* PQmakeEmptyPGresult(PGconn* conn, ExecStatusType status) { REAL(Pq, PQmakeEmptyPGresult); return real(conn, status); }
int PQsetResultAttrs(PGresult* res, int count, PGresAttDesc* descs) { REAL(Pq, PQsetResultAttrs); return real(res, count, descs); }
int PQsetvalue(PGresult* res, int row, int field, char* value, int len) { REAL(Pq, PQsetvalue); return real(res, row, field, value, len); }
unsigned char* PQunescapeBytea(const unsigned char* text, size_t* length) { REAL(Pq, PQunescapeBytea); return real(text, length); }

CURLcode curl_global_init(long flags) { REAL(Curl, curl_global_init); return real(flags); }
CURL* curl_easy_init(void) { REAL(Curl, curl_easy_init); return real(); }
CURLcode curl_easy_perform(CURL* curl) { REAL(Curl, curl_easy_perform); return real(curl); }
void curl_easy_reset(CURL* curl) { REAL(Curl, curl_easy_reset); real(curl); }
void curl_easy_cleanup(CURL* curl) { REAL(Curl, curl_easy_cleanup); real(curl); }
const char* curl_easy_strerror(CURLcode code) { REAL(Curl, curl_easy_strerror); return real(code); }
curl_slist* curl_slist_append(curl_slist* list, const char* data) { REAL(Curl, curl_slist_append); return real(list, data); }
void curl_slist_free_all(curl_slist* list) { REAL(Curl, curl_slist_free_all); real(list); }

// An option's number tells the type of its one argument, as in libcurl itself; the parentheses keep
// the name from curl.h's type-checking macro.
CURLcode(curl_easy_setopt)(CURL* curl, CURLoption option, ...)
{
    REAL(Curl, curl_easy_setopt);
    va_list args;
    va_start(args, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = real(curl, option, va_arg(args, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        code = real(curl, option, va_arg(args, curl_off_t));
    else // an object, a function or a blob: a pointer
        code = real(curl, option, va_arg(args, void*));
    va_end(args);
    return code;
}

// Every piece of information is written through one pointer.
CURLcode(curl_easy_getinfo)(CURL* curl, CURLINFO info, ...)
{
    REAL(Curl, curl_easy_getinfo);
    va_list args;
    va_start(args, info);
    const CURLcode code = real(curl, info, va_arg(args, void*));
    va_end(args);
    return code;
}

} // extern "C"
