#pragma once
// The connection a database action needs. Pages and records are built before log-in and are
// handed a way to find the session's connection; an action that runs while there is none
// fails with the one message for it instead of reaching a null connection.

#include <functional>

class Connection;

// The text of the DbError (kind ConnectionLost) raised when there is no connection.
extern const char kNoDatabaseConnection[];

// The connection the function gives; raises DbError when the function is empty or gives none.
Connection& requireConnection(const std::function<Connection*()>& connection);
