#pragma once
// Installation settings in velquen.conf (program folder), each overridable by an environment variable
// named VELQUEN_ followed by the key in upper case with '/' as '_' (central/host -> VELQUEN_CENTRAL_HOST).
// Nothing secret is built in: passwords have no default. The file is read as written (INI form,
// "key=value" under "[section]"): a value is the whole text after '=', commas and semicolons included.
//
// Keys used by the shell:
//   central/host, central/port        the central database server (default 127.0.0.1, 65290)
//   central/login, central/password   login for Z_IVERIDIZOV (default login "ttsadmin")
//   central/database                  central database name (default "Z_IVERIDIZOV")
//   vacs/login, vacs/password         login for VACS (default login "vacs_user")
//   vacs/database                     relay database name (default "VACS")
//   db/connect_timeout                seconds one connection attempt may take (default 5)
//   db/keepalives_idle, db/keepalives_interval, db/keepalives_count, db/tcp_user_timeout
//                                     how soon a dead network path fails a statement (seconds;
//                                     default 10, 5, 3 and 30)
//   db/sslmode, db/sslrootcert        libpq's sslmode (disable, allow, prefer, require, verify-ca,
//                                     verify-full) and root certificate file for every PostgreSQL
//                                     connection (central, VACS, company); unset: libpq's own default
//   local/access_password             password of the local database file (restore only)
//   db/secret_key                     key text for the company database passwords kept encrypted in
//                                     the central company table (the same on every installation)
//   launcher/token                    the integrated launcher's token; empty refuses every launcher start
//   web/central                       base address of the central web server, e.g. http://host:port
//   http/timeout                      seconds for a web GET or POST (default 30)
//   web/product                       base address of the product web site (new-order notice page,
//                                     receipt image pages /filedir/), e.g. http://host:port
//   web/brand                         base address of the brand site (map pages /map/mapindex_convert.asp,
//                                     /map/googlemap.asp)
//   mapsearch/url                     base address of the public map-search API (path /req/search)
//   mapsearch/key                     the map-search API key (no default: the search sends it empty)
//   geocode/url                       base address of the geocoding service (path /api/geocode.php)
//   geocode/key                       the geocoding service key (default the shipped key)
//   board/own_orders_company          a company id that the order board lists only its own orders for
//                                     (empty: none)
//   mail/host                         the maker's mail server (FTP and the mail pages; no default:
//                                     mail is not sent while it is not set)
//   mail/ftp_port, mail/web_port      its FTP and web ports (default 21 and 80)
//   mail/ftp_password                 password of the mail server's upload account (no default)
//   mail/statement_domain             the sender's mail domain of the statement mails
//   barobill/ftp_host                 the tax-invoice service's FTP server for attachments
//   barobill/ftp_port                 its port (default 9030, the service's)
//   barobill/secret_key               key text that seals the Barobill password (바로빌비밀번호) in the
//                                     central company row (no default: the password is then not saved)
//   barobill/partner_corpnum          the partner account's business number (membership check requester)
//   barobill/site_host                host of the Barobill web site (member join page, https)
//   shipper/default_password          the password a shipper web-login reset writes (no default: the
//                                     reset is refused while it is not set; ./scripts/run writes 7319)
//   xroshot/user_id, xroshot/password the messaging-service account of the fax gateway connection
//   xroshot/domain, xroshot/phone_id  its service domain and phone id (all empty by default; the
//                                     gateway library's own settings are in duvessa.conf, program folder)
//   telephony/backend                 the office line: "line" for the line service, anything else (default
//                                     "absent") for none, which answers every caller-ID login with code 1700
//   telephony/host, telephony/port    the line service's address: a loopback address only (default
//                                     127.0.0.1; no port, no line); the line account itself is the machine's
//                                     row of 올레CID정보, never kept here
//   telephony/timeout                 seconds an operation of the line waits for its answer (default 5)
//   relay/host, relay/port            the bank-relay centre of the virtual-account withdrawals (no host by
//                                     default: nothing is sent; port 30136)
//   relay/institution                 the institution code of the transfer message (8 characters)
//   relay/timeout                     seconds a sent transfer waits for the relay's reply (default 60)
//   relay/sms_callback                the callback number of the SMS after a withdrawal
//   backup/host, backup/port          the backup server of the restore window (no host by default; port 586)
//   backup/support_phone              the support number its messages name
//   backup/list_quiet_ms              milliseconds of quiet that end the server's file list (default 300)
//   backup/timeout                    seconds a stalled download waits (default 30)
//   stamp/ftp_host, stamp/ftp_port    the central server's FTP service for stamp pictures (no host by default:
//                                     nothing is sent; port 21)
//   stamp/ftp_user                    its login, whose folder holds one folder per login id
//                                     (default "Vrex2004_stampuser")
//   stamp/ftp_password                that login's password (no default; never logged or shown)
//   stamp/web_base                    the http(s) address that publishes the same folders (id/stamp.xxx)
#include <QString>

namespace Config {

QString Value(const QString& key, const QString& defaultValue = {});
int IntValue(const QString& key, int defaultValue);
// web/central without a trailing "/", or empty when it holds no usable http(s) address.
QString WebCentralBase();
// The file that was read (program folder / velquen.conf).
QString FilePath();
// Test and tool overrides that win over the file and the environment; an empty key list clears all.
void SetOverride(const QString& key, const QString& value);
void ClearOverrides();

} // namespace Config
