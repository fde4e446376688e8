#pragma once

#include <QtGlobal>
#include <chrono>

// Ends the wait for a server that has stopped answering: a statement whose answer has not come
// by its deadline has the socket of its connection shut, so that the client library gives up at
// once ("the connection to the server was lost") instead of waiting for ever. That also ends the
// wait on a server whose processes are stopped, which neither its own statement limit nor TCP
// keepalives can end (the machine itself still answers). One thread of the process watches every
// connection.
namespace ServerWatch {

using Clock = std::chrono::steady_clock;

// Watches `socket` (a connection's, open until disarm()) until `deadline`. Returns the ticket
// that disarm() takes.
quint64 arm(qintptr socket, Clock::time_point deadline);
// Stops watching; true when the deadline had passed and the socket was shut.
bool disarm(quint64 ticket);

} // namespace ServerWatch
