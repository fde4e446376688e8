#pragma once

#include <libpq-fe.h>

class DatabaseLocation;

// The database server's client library (libpq), loaded the first time a server location is read.
// The program does not link it: a workstation whose data is in a file never loads it, nor the
// many libraries it needs (TLS, Kerberos, LDAP), and the program starts without them.
namespace ServerLibrary {

// What the program calls of it: libpq's reading of connection URIs, the socket of a connection
// (which ServerWatch closes when the server stops answering), and the COPY of many records.
struct Functions {
    decltype(&PQsocket) socket = nullptr;
    decltype(&PQstatus) status = nullptr;
    decltype(&PQconninfoParse) conninfoParse = nullptr;
    decltype(&PQconndefaults) conndefaults = nullptr;
    decltype(&PQconninfoFree) conninfoFree = nullptr;
    decltype(&PQfreemem) freemem = nullptr;
    // COPY ... FROM STDIN: many records in one statement (PostgresLoad).
    decltype(&PQexec) exec = nullptr;
    decltype(&PQresultStatus) resultStatus = nullptr;
    decltype(&PQresultErrorField) resultErrorField = nullptr;
    decltype(&PQerrorMessage) errorMessage = nullptr;
    decltype(&PQputCopyData) putCopyData = nullptr;
    decltype(&PQputCopyEnd) putCopyEnd = nullptr;
    decltype(&PQgetResult) getResult = nullptr;
    decltype(&PQclear) clear = nullptr;
};

// The library's functions, loaded once. Throws StoreError (Engine), naming `location`, when it is
// not installed.
const Functions& functions(const DatabaseLocation& location);

} // namespace ServerLibrary
